/*
 * Checks the timing and end points of the tween helpers frame by frame, at 0.1 s a frame. Plain
 * objects stand in for bosses and targets, while bullets come from the effects pool so that
 * CountFx can tell whether they were returned. The first half covers lifts, moves, pop-ins and
 * delayed calls; the second covers projectiles that fly straight, home in, accelerate or come in
 * bursts.
 */
#include "player_fixture.h"

namespace {

using engine::Vec3;

class TweenTest : public PlayerTest {
 protected:
  engine::Transform* Bullet(Vec3 at) { return PoolManager::Instance()->pool(PoolName::FxPool)->Spawn("B_lv1", at, 0); }
  engine::GameObject* Thing(Vec3 at) {
    auto* go = engine::GameObject::Create("Thing");
    go->transform().setPosition(at);
    return go;
  }
};

TEST_F(TweenTest, AKnockUpLiftsTwoUnitsAndLandsExactlyAfterUpTimePlusAFifth) {
  engine::GameObject* boss = Thing({3, 4, 0});
  float top = 0;
  bool landed = false, got = false;
  MyTween::PushUp(boss->transform(), 0.4f, true, [&](bool s) {
    landed = true;
    got = s;
  });
  // The rise takes 0.4 s and the fall 0.2 s. The peak of 4 + 2 = 6 therefore comes at the fourth
  // frame, and after the fifth the object is still in the air.
  for (int f = 0; f < 5; ++f) {
    Step();
    top = std::max(top, boss->transform().position().y);
  }
  EXPECT_FLOAT_EQ(top, 6) << "two units up at the top";
  EXPECT_FALSE(landed);
  Step();  // 0.6 s
  EXPECT_TRUE(landed);
  EXPECT_TRUE(got);
  EXPECT_EQ(boss->transform().position(), (Vec3{3, 4, 0}));
}

TEST_F(TweenTest, ATimedMoveWithALongFrameEndsExactlyAtItsTarget) {
  engine::GameObject* go = Thing({0, 0, 0});
  int done = 0;
  // The move lasts half a frame, so the first step passes its end. It must stop on the target and
  // report once.
  MyTween::Move(go->transform(), {1, 2, 0}, 0.05f, [&] { ++done; });
  Step();
  EXPECT_EQ(go->transform().position(), (Vec3{1, 2, 0}));
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, APopInGrowsInAFifthThenShiversAndSettlesAtItsSize) {
  engine::GameObject* go = Thing({0, 0, 0});
  go->transform().setLocalScale({2, 2, 1});
  MyTween::ShowObject(go->transform());
  // The scale drops to zero within the call, so the object is not seen at full size before it
  // grows.
  EXPECT_EQ(go->transform().localScale(), (Vec3{0, 0, 0}));
  Step();
  EXPECT_NEAR(go->transform().localScale().x, 1, 1e-5) << "half grown at 0.1 s";
  Step(4);  // 0.5 s: grown by 0.2, shivered until 0.4
  EXPECT_EQ(go->transform().localScale(), (Vec3{2, 2, 1}));
}

TEST_F(TweenTest, ADelayedCallRunsOnceItsTimeHasPassedAndNotAfterItsHostIsGone) {
  int calls = 0;
  // Each call adds a different power of ten, so the sum tells which ones ran: 11 means the first
  // two and not the third.
  MyTween::DelayCallBack(0.25f, [&] { ++calls; });
  gc->DelayCallBack(0.3f, [&] { calls += 10; });
  Step(2);
  EXPECT_EQ(calls, 0);
  Step();
  EXPECT_EQ(calls, 11) << "0.3 s: both are due";
  gc->DelayCallBack(0.1f, [&] { calls += 100; });
  engine::DestroyImmediate(gc->gameObject());
  // The controller was destroyed at once, so the pointer is cleared to keep it from being used
  // again.
  gc = nullptr;
  Step(3);
  EXPECT_EQ(calls, 11) << "the match controller's delayed calls go with it";
}

struct ArrivalCase {
  float gap;    // from the bullet to its aim, 1.2 above the target
  bool paused;  // at time scale 0 only the arrival radius decides
  // True when the hit is expected inside the BulletMove call itself, before another frame runs.
  bool atOnce;
};
// Found by GoogleTest when it prints a parameter, so a failing case shows its gap in words.
void PrintTo(const ArrivalCase& c, std::ostream* os) {
  *os << c.gap << " from its aim" << (c.paused ? ", paused" : "");
}

class BulletArrivalTable : public TweenTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(BulletArrivalTable, ABulletArrivesAtOnceOnlyWithinItsRadius) {
  const ArrivalCase& c = GetParam();
  SCOPED_TRACE(c.gap);
  if (c.paused) {
    engine::Time::setTimeScale(0);
    // A frame passes at scale 0 before the bullet is launched.
    Step();
  }
  engine::GameObject* target = Thing({5, 5, 0});
  int hits = 0;
  // The aim is 5 + 1.2 = 6.2 high, so a gap of 0.2 starts the bullet at 6.0, straight below it.
  engine::Transform* b = Bullet({5, 6.2f - c.gap, 0});
  MyTween::BulletMove(b, &target->transform(), 12, "", [&] { ++hits; });
  EXPECT_EQ(hits, c.atOnce ? 1 : 0);
  if (!c.atOnce) {
    const Vec3 held = b->position();
    Step();
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(b->position(), held) << "a paused game holds its bullets";
    engine::Time::setTimeScale(1);
    // At speed 12 a frame covers 1.2 units, more than the widest gap here, so one running frame is
    // enough to arrive.
    Step();
    EXPECT_EQ(hits, 1);
  }
  EXPECT_EQ(CountFx("B_lv1"), 0);
  EXPECT_EQ(CountFx("FX_BossBlood"), 1);
}

// The paused cases bracket the arrival radius: 0.11 is inside it and 0.13 outside.
INSTANTIATE_TEST_SUITE_P(Tween, BulletArrivalTable,
                         ::testing::Values(ArrivalCase{0.1f, false, true}, ArrivalCase{0.11f, true, true},
                                           ArrivalCase{0.13f, true, false}, ArrivalCase{0.2f, true, false}));

TEST_F(TweenTest, AHomingBulletWhoseTargetIsDestroyedEndsWhereItIsWithoutDamage) {
  engine::GameObject* target = Thing({10, 0, 0});
  int hits = 0;
  engine::Transform* b = Bullet({0, 0, 0});
  MyTween::BulletFollow(b, &target->transform(), 25, {1, 0, 0}, "", [&] { ++hits; });
  Step();
  const Vec3 where = b->position();
  engine::Destroy(target);
  // Destroy is deferred, so the bullet may fly one frame more, 25 * 0.1 = 2.5 units, before it
  // notices.
  Step(2);
  EXPECT_EQ(hits, 0);
  EXPECT_EQ(CountFx("B_lv1"), 0);
  // The destruction takes effect at the end of its frame: at most one more step.
  EXPECT_LE(b->position().x, where.x + 25 * kDt + 1e-4f);
  const Vec3 stopped = b->position();
  Step(3);
  EXPECT_EQ(b->position(), stopped);
  EXPECT_EQ(CountFx("FX_BossBlood"), 1);
}

TEST_F(TweenTest, AHomingBulletSteersThenReachesAMovingTarget) {
  engine::GameObject* target = Thing({6, 3, 0});
  int hits = 0;
  // Launched away from the target, so it has to turn round while the target drifts right by 0.1 a
  // frame.
  MyTween::BulletFollow(Bullet({0, 0, 0}), &target->transform(), 25, {-1, 0, 0}, "", [&] { ++hits; });
  for (int f = 0; f < 20 && hits == 0; ++f) {
    target->transform().Translate({0.1f, 0, 0});
    Step();
  }
  EXPECT_EQ(hits, 1);
}

TEST_F(TweenTest, ARocketStartsJustUnderEighteenAndStaysWithinThreeAndTwentyFour) {
  engine::Transform* r = &Thing({0, 0, 0})->transform();  // a pooled bullet would time out
  bool done = false;
  Vec3 got{};
  MyTween::RocketMove(r, {40, 0, 0}, 24, {1, 0, 0}, [&](Vec3 p) {
    done = true;
    got = p;
  });
  const float moved = r->position().x;  // the first frame's step ran at the call
  EXPECT_LT(moved / kDt, 18.0f);
  EXPECT_GT(moved / kDt, 16.0f);
  Vec3 last = r->position();
  // 200 frames are 20 s. Even at the lowest speed of 3 that covers 60 units, more than the 40 to
  // the target.
  for (int f = 0; f < 200 && !done; ++f) {
    Step();
    // The arriving step ends on the target and can be shorter than a full one, so its speed is not
    // checked.
    if (done) break;
    float speed = Vec3::Distance(r->position(), last) / kDt;
    EXPECT_GE(speed, 3.0f - 1e-3f);
    EXPECT_LE(speed, 24.0f + 1e-3f);
    last = r->position();
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(got, (Vec3{40, 0, 0}));
}

TEST_F(TweenTest, ABurstFiresEightBulletsATenthOfASecondApart) {
  engine::GameObject* target = Thing({0, 10, 0});
  int hits = 0;
  MyTween::GatlingGun("B_lv1", &Thing({0, 0, 0})->transform(), &target->transform(), 25, [&] { ++hits; });
  // The first bullet leaves during the call and the others follow one a frame, which makes four
  // after three steps.
  EXPECT_EQ(CountFx("B_lv1"), 1);
  Step(3);
  EXPECT_EQ(CountFx("B_lv1"), 4);
  // The eighth bullet leaves at 0.7 s; the rest of the time lets them all arrive.
  StepSeconds(5);
  EXPECT_EQ(hits, 8);
}

}  // namespace
