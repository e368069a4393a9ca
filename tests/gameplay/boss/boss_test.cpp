#include <gtest/gtest.h>

#include <cmath>
#include <string_view>


#include "engine/anim/skeleton.h"
#include "engine/core/time.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/scene_producers.h"
#include "engine/nav/nav_mesh_agent.h"
#include "gameplay/actors/BossBase.h"
#include "gameplay/match/TimeCtr.h"
#include "gameplay/match/MatchRecords.h"
#include "gameplay/match_fixture.h"

using GameMode = GameEnum::GameMode;
using GameState = GameEnum::GameState;

namespace {

class BossTest : public MatchTest {
 protected:
  // A Survivor match on `level` with the player in room 0 and the first boss out,
  // set to go for the player first.
  BossBase* StartWithBoss(int level = 2) {
    // A failed load, no suitable room or an empty boss list gives null, so callers must check the
    // result before using it.
    if (!Load(GameMode::Survivor, level)) return nullptr;
    // A room at the end of its chain, so that the boss's target stays the player.
    for (const engine::Ref<HomeCtr>& h : gc->listHome)
      if (!h->homeBorder) {
        room = h.get();
        break;
      }
    if (!room) return nullptr;
    PutPlayerOnBed(room->id);
    // The player is already in the room when the boss comes out, so there is an occupant for it to
    // go after.
    gc->GenBossStart();
    if (gc->listBoss.empty()) return nullptr;
    BossBase* b = gc->listBoss.front().get();
    b->numOldRand = 0;
    b->countTargetPlayer = 0;
    return b;
  }

  // Steps until `done` or `seconds` pass; true when done.
  template <typename F>
  bool StepUntil(F done, float seconds) {
    // The condition is tested before each step and once more after the last, so one that already
    // holds costs no frame and one met by the final step still counts.
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  bool Attacking(BossBase* b) { return b->bossState == EBossState::Attacking; }

  // Filled by StartWithBoss and not cleared by SetUp. A test that restarts the fixture must null
  // it, or the null check in StartWithBoss would pass on the old pointer.
  HomeCtr* room = nullptr;

  void SetUp() override {
    MatchTest::SetUp();
    hud_spy::Record().bossNotiShows = 0;
  }
};

TEST_F(BossTest, WalksToTheClosedDoorAndStopsThereOutsideTheRoom) {
  BossBase* b = StartWithBoss();
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(room->door->ObstaclesOn());
  room->door->CloseDoor(true, 0);
  int targeted = -1;
  auto h = BossBase::SetTarget.Connect([&](int id) { targeted = id; });
  ASSERT_TRUE(StepUntil([&] { return Attacking(b); }, 60));
  h.Disconnect();
  EXPECT_EQ(b->target, Player());
  EXPECT_EQ(targeted, Player()->id);
  engine::Vec3 post = room->posDoorTf->position();
  EXPECT_LT(engine::Vec2::Distance(b->transform().position().xy(), post.xy()), 1.0f);
  // The room lies above its door: the boss stays on the corridor side.
  EXPECT_LT(b->transform().position().y, room->door->transform().position().y);
  // Three more seconds of attacking must not carry the boss through the closed door.
  StepSeconds(3);
  EXPECT_LT(b->transform().position().y, room->door->transform().position().y);
}

TEST_F(BossTest, HitsLandOnTheClipEventAndTakeTheDamageFractionOfTheDoor) {
  BossBase* b = StartWithBoss();
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(StepUntil([&] { return Attacking(b); }, 60));
  Door* door = room->door.get();
  door->timeAutoHeal = 1e6f;  // keep its slow self-repair out of the sums
  const float before = door->Health();
  // Damage is in hit points while Health() is a share of the whole, so a hit of 10 on a door of
  // 200 points would take 0.05.
  const float perHit = b->bossStat.attackDamage / static_cast<float>(door->HitPoints());
  // The attack clip is 1.1 s with its hit at 0.55 s (speed 1 at this AI level); it
  // has played one frame already.
  ASSERT_FLOAT_EQ(b->valueAIBoss.speedAtk, 1.0f);
  // 0.4 s on top of the frame already played stays short of the event at 0.55 s; the next 0.1 s
  // reaches it.
  StepSeconds(0.4f);
  EXPECT_FLOAT_EQ(door->Health(), before) << "no hit before the event";
  StepSeconds(0.1f);
  EXPECT_NEAR(door->Health(), before - perHit, 1e-4f);
  EXPECT_FLOAT_EQ(b->hitCount, 1);
  // Each later loop of the clip lands one more hit, each taking the same fraction.
  StepSeconds(5);
  // About 5.5 s of the clip have played by now, with hits due at 0.55, 1.65, 2.75, 3.85 and 4.95
  // s, so a bound of four leaves one to spare.
  EXPECT_GE(b->hitCount, 4);
  EXPECT_NEAR(door->Health(), before - b->hitCount * perHit, 1e-4f);
}

TEST_F(BossTest, ABrokenDoorLetsTheNextHitKillTheOccupant) {
  BossBase* b = StartWithBoss();
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(StepUntil([&] { return Attacking(b); }, 60));
  Door* door = room->door.get();
  door->countBrokenDoor = 3;  // its three emptyings are spent
  // What is left falls to the next hit, which comes within one 1.1 s loop and so well inside the 3
  // s allowed.
  door->SetHealth(0.001f);
  int dead = -1;
  auto h = BossBase::SetImgDead.Connect([&](int id) { dead = id; });
  ASSERT_TRUE(StepUntil([&] { return !Player()->CheckDoor(); }, 3));
  EXPECT_TRUE(b->isChaseBed);
  EXPECT_EQ(gc->gameState, GameState::InGame);
  ASSERT_TRUE(StepUntil([&] { return gc->gameState == GameState::Lose; }, 30));
  h.Disconnect();
  EXPECT_EQ(dead, Player()->id);
  EXPECT_FALSE(b->isChaseBed);
}

TEST_F(BossTest, ACharacterAnotherBossKilledTakesNoStrikeAndTheBossPicksALivingOne) {
  BossBase* b = StartWithBoss();
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(StepUntil([&] { return Attacking(b); }, 60));
  ASSERT_GE(gc->listChar.size(), 2u);
  // A rival struck down meanwhile by another boss: dead and out of the list.
  BaseCharacter* victim = gc->listChar.front().get();
  ASSERT_NE(victim, Player());
  victim->Dead();
  std::erase(gc->listChar, victim);
  b->target = victim;
  b->isChaseBed = true;
  b->isCheckPlayer = false;
  const float hits = b->hitCount;
  int dead = -1;
  auto h = BossBase::SetImgDead.Connect([&](int id) { dead = id; });
  // At the clip's next hit event the boss lets the dead one go.
  ASSERT_TRUE(StepUntil([&] { return b->target.get() != victim; }, 1.2f));
  EXPECT_EQ(dead, -1) << "no strike, no second cross on the portrait";
  EXPECT_FLOAT_EQ(b->hitCount, hits) << "a strike on the dead counts toward no level";
  EXPECT_FALSE(b->isChaseBed);
  StepSeconds(1.2f);
  h.Disconnect();
  EXPECT_EQ(dead, -1);
}

TEST_F(BossTest, RetreatsToHealAtItsThresholdAndComesBackWhole) {
  BossBase* b = StartWithBoss();
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(StepUntil([&] { return Attacking(b); }, 60));
  const float max = b->bossStat.maxHealth;
  // The boss retreats when health falls to its percentBackHeal share. With 1000 health and a share
  // of 0.30, this deals 690 and leaves 310, still above 300; the 20 that follow leave 290.
  const int aboveThreshold = static_cast<int>(max * (1 - b->valueAIBoss.percentBackHeal)) - 10;
  b->TakeDamage(aboveThreshold);
  EXPECT_EQ(b->bossState, EBossState::Attacking);
  b->TakeDamage(20);
  ASSERT_EQ(b->bossState, EBossState::BackToHeal);
  // randomTarget is the index of the heal point chosen for this retreat, so the place is noted now
  // and compared after the boss has come back to the chase.
  const engine::Vec2 heal = gc->pointHealBoss[static_cast<size_t>(b->randomTarget)]->transform().position().xy();
  ASSERT_TRUE(StepUntil([&] { return b->bossState != EBossState::BackToHeal; }, 60));
  EXPECT_FLOAT_EQ(b->currentHealth, max);
  EXPECT_EQ(b->bossState, EBossState::ChaseTarget);
  EXPECT_LT(engine::Vec2::Distance(b->transform().position().xy(), heal), 1.0f);
}

TEST_F(BossTest, AiTablesByLevel) {
  struct Case {
    int level;
    bool hard;
    float duration, speed, back;
    int period;
    float up;
  };
  // Level 5 appears in both tables because its rows differ only in the last value, 360 normally
  // and 120 when hard.
  for (Case c : {Case{0, false, 15, 1, 0.30f, 2, 60}, Case{1, false, 10, 1, 0.30f, 4, 60},
                 Case{3, true, 15, 1.3f, 0.35f, 2, 60}, Case{5, false, 16, 1.5f, 0.40f, 2, 360},
                 Case{5, true, 16, 1.5f, 0.40f, 2, 120}, Case{6, true, 16, 2, 0.40f, 2, 60}}) {
    SCOPED_TRACE(c.level);
    ValueAIBoss v;
    c.hard ? v.SetValueHard(c.level) : v.SetValue(c.level);
    EXPECT_FLOAT_EQ(v.attackDuration, c.duration);
    EXPECT_FLOAT_EQ(v.speedAtk, c.speed);
    EXPECT_FLOAT_EQ(v.percentBackHeal, c.back);
    EXPECT_EQ(v.numTargetPlayer, c.period);
    EXPECT_FLOAT_EQ(v.timeUpLevelAI, c.up);
  }
  ValueAIBoss v;
  v.SetValue(9);
  EXPECT_FLOAT_EQ(v.attackDuration, 15) << "out of range leaves the fields";
}

TEST_F(BossTest, StartAiLevelFollowsTheLevelAndTheWinStreak) {
  struct Case {
    int level, streak, ai;
  };
  // Levels 6 and 7 lie on either side of the step from AI level 1 to 2; the last case shows a win
  // streak of two starting the boss at 6 on a low level.
  for (Case c : {Case{1, 0, 0}, Case{2, 0, 1}, Case{6, 0, 1}, Case{7, 0, 2}, Case{3, 2, 6}}) {
    SCOPED_TRACE(c.level);
    // The streak has to be stored before the boss is created, because the starting AI level is
    // read from it. Leaving the previous match and running a frame clears the way for the next
    // load.
    records::SetCountWinConsecutive(c.streak);
    gc->BackToMenu(false);
    Step();
    BossBase* b = StartWithBoss(c.level);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->currLevelAI, c.ai);
  }
}

TEST_F(BossTest, AiLevelRisesToTheCapSetByTheLoseCount) {
  BossBase* b = StartWithBoss(5);
  ASSERT_NE(b, nullptr);
  b->SetLevelAI(1);
  // Zeroing the timer makes a rise due at once. The second 6 shows that the level stops at its
  // cap.
  for (int expect : {2, 3, 4, 5, 6, 6}) {
    b->timeCtrlLevelAI = 0;
    b->CheckUpLevelAI();
    EXPECT_EQ(b->currLevelAI, expect);
  }
  records::SetLoseCount(5, 99);  // past the allowance: the cap is 3
  b->timeCtrlLevelAI = 0;
  // With the lower cap the boss does not just stop rising: it drops from 6 to 3.
  b->CheckUpLevelAI();
  EXPECT_EQ(b->currLevelAI, 3);
}

TEST_F(BossTest, LandedHitsLevelTheBossUpAndABigFirstHitHalvesTheNeed) {
  BossBase* b = StartWithBoss();
  ASSERT_NE(b, nullptr);
  const int need = b->requireHit;
  // The table is indexed by level minus one: entry 0 holds the need at level 1 and entry 1 the
  // need at level 2.
  ASSERT_EQ(need, gc->bossLevelStatSO->listBossLevelStat[0].upgradeRequiredHit);
  // A first blow of 6% of full health counts as big. The halving is in whole numbers, so a need of
  // 15 would become 7.
  b->TakeDamage(static_cast<int>(b->bossStat.maxHealth * 0.06f));
  EXPECT_EQ(b->requireHit, need / 2);
  EXPECT_TRUE(gc->isHardBoss);
  ASSERT_TRUE(StepUntil([&] { return Attacking(b); }, 60));
  // Allows one 1.1 s loop for each hit still needed and a second to spare; five hits would get 6.5
  // s.
  ASSERT_TRUE(StepUntil([&] { return b->bossStat.currentLevel == 2; }, need / 2 * 1.1f + 1));
  EXPECT_EQ(b->requireHit, gc->bossLevelStatSO->listBossLevelStat[1].upgradeRequiredHit);
  EXPECT_EQ(gc->maxLevelBoss, 2);
  EXPECT_EQ(hud_spy::Record().bossNotiShows, 1);
}

TEST_F(BossTest, OverlappingStunsEndAtTheLatestEnd) {
  BossBase* b = StartWithBoss();
  ASSERT_NE(b, nullptr);
  Step();
  b->StunState();
  ASSERT_EQ(b->bossState, EBossState::Stunned);
  // A stun lasts 3 s. The first runs from 0 to 3 s and the second from 2 to 5 s, so the boss must
  // still be held at 3.5 s, after the first has run out, and be free at 5.5 s.
  StepSeconds(2);
  b->StunState();
  StepSeconds(1.5f);  // the first stun's end
  EXPECT_EQ(b->bossState, EBossState::Stunned);
  EXPECT_TRUE(b->agent->isStopped());
  StepSeconds(2);
  EXPECT_NE(b->bossState, EBossState::Stunned);
  EXPECT_FALSE(b->agent->isStopped());
}

TEST_F(BossTest, TheStunAndBurnMarksShowOverItsBarWhileTheyLast) {
  BossBase* b = StartWithBoss();
  ASSERT_NE(b, nullptr);
  // CollectFrame draws on registered producers, so the scene is registered for this test and
  // removed again at its end.
  const int scene = engine::gfx::RegisterSceneProducer();
  // The marks the window would draw this frame, above the boss.
  auto marks = [&](std::string_view name) {
    int n = 0;
    const engine::Vec3 at = b->transform().position();
    // Counts sprites of that name within 1.5 units to either side of the boss and more than 1 unit
    // above it, so a mark drawn elsewhere is not taken for its own.
    for (const engine::gfx::DrawCmd& c : engine::gfx::CollectFrame().commands())
      n += c.kind == engine::gfx::Kind::Sprite && engine::gfx::SpriteName(c.sprite) == name &&
           std::fabs(c.center.x - at.x) < 1.5f && c.center.y > at.y + 1;
    return n;
  };
  Step();
  EXPECT_EQ(marks("mark_stun") + marks("mark_burn"), 0);
  b->StunState();
  Step();
  EXPECT_EQ(marks("mark_stun"), 1);
  EXPECT_EQ(marks("mark_burn"), 0);
  b->Burned();
  Step();
  EXPECT_EQ(marks("mark_burn"), 1);
  StepSeconds(3.2f);  // the stun is over, the burn goes on
  EXPECT_NE(b->bossState, EBossState::Stunned);
  EXPECT_EQ(marks("mark_stun"), 0);
  EXPECT_EQ(marks("mark_burn"), 1);
  // The burn was still showing about 3.2 s after it began and must have ended by about 5.2 s.
  StepSeconds(2);
  EXPECT_EQ(marks("mark_burn"), 0);
  engine::gfx::UnregisterProducer(scene);
}

TEST_F(BossTest, DeathIsFinalAndCountedOnce) {
  BossBase* b = StartWithBoss(3);  // two bosses: the match goes on
  ASSERT_NE(b, nullptr);
  ASSERT_GE(gc->numBoss, 1);
  const int bossesBefore = gc->numBoss;
  int deaths = 0;
  auto h = BossBase::CheckDead.Connect([&](int) { ++deaths; });
  Step();
  // Set burning before the killing blow, so that a burn still running on a dead boss would show up
  // as a second death.
  b->Burned();
  b->TakeDamage(static_cast<int>(b->bossStat.maxHealth) + 1);
  EXPECT_EQ(b->bossState, EBossState::Die);
  b->StunState();
  EXPECT_EQ(b->bossState, EBossState::Die) << "a dying boss is not stunned";
  // Damage, a new burn and a direct DieState call all reach a boss that is already dead; none of
  // them may raise CheckDead or lower numBoss again.
  b->TakeDamage(100);
  b->Burned();
  b->DieState();
  StepSeconds(1);
  h.Disconnect();
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(gc->numBoss, bossesBefore - 1);
}

// The body shows what the boss does: it faces the way it walks, and fades out as it
// dissolves on death.
TEST_F(BossTest, FacesWhereItWalksAndFadesAsItDissolves) {
  BossBase* b = StartWithBoss();
  ASSERT_NE(b, nullptr);
  auto* body = b->GetComponentInChildren<engine::SkeletonAnimation>();
  ASSERT_NE(body, nullptr);
  EXPECT_FLOAT_EQ(body->color.a, 1);
  int moving = 0, agreeing = 0;
  for (int i = 0; i < 600; ++i) {
    Step();
    // A negative x scale mirrors the body, and it must agree with faceLeft in every frame,
    // standing still included.
    EXPECT_EQ(body->transform().localScale().x < 0, b->faceLeft);
    const float vx = b->agent ? b->agent->velocity().x : 0;
    // Below this speed the sign of vx says little about where the boss is heading, so the frame is
    // left out of the tally.
    if (std::fabs(vx) < 0.05f) continue;
    ++moving;
    agreeing += b->faceLeft == (vx < 0);
  }
  ASSERT_GT(moving, 30) << "the boss walked";
  EXPECT_GT(agreeing, moving * 9 / 10) << "it faces the way it goes (a frame late at a turn)";
  b->TakeDamage(static_cast<int>(b->bossStat.maxHealth) + 1);
  ASSERT_EQ(b->bossState, EBossState::Die);
  float last = 1;
  bool faded = false;
  // Stops early once the body is switched off. Until then the alpha may never rise, and at least
  // one frame must lie strictly between 0 and 1, which a sudden vanishing would fail.
  for (int i = 0; i < 150 && b->gameObject()->activeInHierarchy(); ++i) {
    Step();
    EXPECT_LE(body->color.a, last + 1e-6f);
    last = body->color.a;
    faded |= last > 0 && last < 1;
  }
  EXPECT_TRUE(faded) << "the dissolve passes through the values between whole and gone";
}

TEST(TimeCtrFormat, WholeMinutesGiveAFullClockAndFinishedFills) {
  EXPECT_EQ(TimeCtr::FormatClock(90), "01:30");
  EXPECT_EQ(TimeCtr::FormatClock(600), "10:00");
  EXPECT_EQ(TimeCtr::FormatClock(-3), "00:00");
  // A 120 s level: time mod 60 is 0; the fill drains over each minute.
  EXPECT_FLOAT_EQ(TimeCtr::Fill(120, 0), 0.0f);
  // The results match the seconds within the minute divided by the second argument, or by 60 when
  // that is 0: 90 s gives 30/60, and 89 s with 30 gives 29/30.
  EXPECT_FLOAT_EQ(TimeCtr::Fill(90, 0), 0.5f);
  EXPECT_FLOAT_EQ(TimeCtr::Fill(89, 30), 29.0f / 30.0f);
}

TEST_F(BossTest, ClockShowsTheLastSecondsAndStopsWithTheMatch) {
  BossBase* b = StartWithBoss(3);
  ASSERT_NE(b, nullptr);
  auto* tc = engine::FindObjectOfType<TimeCtr>();
  ASSERT_NE(tc, nullptr);
  ASSERT_TRUE(tc->isStart);
  // One second later 9.5 s remain, which the clock shows rounded down as 9.
  tc->timeTotal = 10.5f;
  tc->time1s = 1;
  StepSeconds(1.0f);
  EXPECT_TRUE(tc->timeDown10sShown);
  EXPECT_EQ(tc->timeDown10s, "9");
  EXPECT_EQ(tc->time, "00:09");
  // The match ends another way: no clock, no more bosses.
  const int spawned = gc->countBossGen;
  gc->CheckEnd(false, 4);
  // A new boss would be due in 0.05 s, so if the timer still ran after the end, the 2 s below
  // would bring one.
  tc->countTimeGenBoss = 0.05f;
  StepSeconds(2);
  EXPECT_FALSE(tc->isStart);
  EXPECT_EQ(gc->countBossGen, spawned);
}

TEST_F(BossTest, TheSameSeedGivesTheSameMatch) {
  auto run = [&] {
    // A fresh world and records each time: only the seed is shared.
    Restart();
    room = nullptr;
    engine::Random::Seed(42);
    BossBase* b = StartWithBoss(4);
    if (!b) return std::vector<float>{};
    StepSeconds(40);
    std::vector<float> out{b->transform().position().x, b->transform().position().y, b->currentHealth,
                           b->hitCount, static_cast<float>(b->bossState)};
    for (const engine::Ref<HomeCtr>& h : gc->listHome) out.push_back(h->door ? h->door->Health() : -1);
    return out;
  };
  std::vector<float> first = run();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, run());
}

}  // namespace
