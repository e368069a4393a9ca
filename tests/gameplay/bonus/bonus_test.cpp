/*
 * Plays the match's bonus features frame by frame: the flying bonus box and the tap that opens it,
 * the helicopter airstrike, and the markers for building and upgrading. The fixture starts a match
 * and claims a room, which brings the first box, and the tests then step time and read the result
 * from the game controller, the object pools, the recorded sounds and the HUD spy. Boxes and
 * markers are pooled, so a pointer taken earlier can still be inspected after its object has been
 * parked. Sound counts add up over a test and are mostly compared with a count taken before the
 * action.
 */
#include <cmath>

#include "engine/audio/audio.h"
#include "gameplay/actors/Helicopter.h"
#include "gameplay/actors/ItemBonus.h"
#include "gameplay/building/MatchMarkers.h"
#include "gameplay/match/TimeCtr.h"
#include "gameplay/rooms/rooms_fixture.h"

namespace {

class BonusTest : public RoomsTest {
 protected:
  // The match must be running before the room is claimed, and the tests rely on the claim for both
  // the first box and the home they build in.
  void SetUp() override {
    RoomsTest::SetUp();
    StartMatch();
    home = ClaimWithFunds(0, 0, 0);
    ASSERT_NE(Box(), nullptr) << "the room claim brings the first box";
  }
  // The hook is global and the tap tests install their own, so it is cleared before the base class
  // tears down. Left in place, it would decide for later tests whether the pointer is over UI.
  void TearDown() override {
    engine::Input::SetPointerOverUIHook(nullptr);
    RoomsTest::TearDown();
  }
  // Asks the controller anew on each call and gives null once the box has left, which lets loops
  // use it as their condition.
  ItemBonus* Box() {
    engine::GameObject* go = gc->itemBonusTf.get();
    return go ? go->GetComponent<ItemBonus>() : nullptr;
  }
  // Moved transforms are passed on to physics first, so that a tap at the returned point is tested
  // against the box where it now stands.
  engine::Vec2 ScreenOf(engine::Vec3 world) {
    engine::Physics2D::SyncTransforms();
    engine::Vec3 s = gc->cameraCtr->mainCam->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  static int OneShots(const char* clip) { return engine::Audio::Recorder()->CountOneShots(clip); }
  HomeCtr* home = nullptr;
};

TEST_F(BonusTest, BoxFliesAtOneUnitPerSecondAndWandersAroundTheCamera) {
  ItemBonus* box = Box();
  engine::Vec3 cam = gc->cameraCtr->transform().position();
  // The first aim is fixed, 1.5 to the right of the camera and 7.2 below it. Later aims are drawn
  // at random within 5.2 by 7.2 of the camera.
  EXPECT_NEAR(box->posTarget.x, cam.x + 1.5f, 1e-4f);
  EXPECT_NEAR(box->posTarget.y, cam.y - 7.2f, 1e-4f);
  engine::Vec3 prev = box->transform().position();
  engine::Vec3 lastAim = box->posTarget;
  int draws = 0;
  for (int f = 0; f < 140 && Box(); ++f) {
    Step();
    engine::Vec3 now = box->transform().position();
    engine::Vec3 d = now - prev;
    // At one unit per second a frame may move the box by at most its own length in seconds. The
    // small extra allows for float rounding.
    EXPECT_LE(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), kDt + 1e-4f);
    prev = now;
    if (!(box->posTarget == lastAim)) {
      ++draws;
      lastAim = box->posTarget;
      engine::Vec3 c = gc->cameraCtr->transform().position();
      EXPECT_LE(std::abs(lastAim.x - c.x), 5.2f + 1e-3f);
      EXPECT_LE(std::abs(lastAim.y - c.y), 7.2f + 1e-3f);
      EXPECT_EQ(lastAim.z, 0);
    }
  }
  EXPECT_GT(draws, 0) << "reaching its aim makes the box pick a new one";
}

TEST_F(BonusTest, UntappedBoxGoesBackToThePoolAfterFifteenSeconds) {
  // Keeps the object itself, because the controller's handle is emptied when the box leaves and
  // the parked object is checked afterwards.
  engine::GameObject* go = gc->itemBonusTf.get();
  // Stops at 14.8 s and then at 15.2 s, so the limit of 15 s lies between the two checks with 0.2
  // s to spare on either side.
  StepSeconds(14.8f);
  EXPECT_EQ(gc->itemBonusTf.get(), go);
  StepSeconds(0.4f);
  EXPECT_FALSE(gc->itemBonusTf);
  EXPECT_FALSE(go->activeSelf()) << "parked in the item pool";
  EXPECT_EQ(hud_spy::Record().receiveShows, 0);
}

// One tap: whether a popup is open at the press, whether the pointer is over UI, whether the tap
// hits the box, and whether the chest should open. The name becomes part of the test's name, so it
// may hold only letters, digits and underscores.
struct TapCase {
  const char* name;
  bool popupAtDown, overUi, onBox, opens;
};

class BonusTapTest : public BonusTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(BonusTapTest, OpensTheChestOnlyWhenItBeganFreeEndedOffUiAndHitTheBox) {
  const TapCase& c = GetParam();
  ItemBonus* box = Box();
  ASSERT_NE(box->handTut, nullptr);
  const int pops = OneShots("ui_player_pop_in");
  // A miss is aimed four units to the right of the box.
  engine::Vec3 at = box->transform().position() + (c.onBox ? engine::Vec3{} : engine::Vec3{4, 0, 0});
  engine::Vec2 p = ScreenOf(at);
  const bool overUi = c.overUi;
  engine::Input::SetPointerOverUIHook([overUi] { return overUi; });
  // The press comes in the next frame and the release two frames after it, counted from the
  // current frame, so nothing may step between here and the Step calls below.
  engine::Input::Script().At(Frame() + 1).PointerDown(p).At(Frame() + 3).PointerUp(p);
  // The guard covers just the frame of the press. It is closed again before the release, so the
  // popup case shows that a tap is judged by how it began, even if the way is free when it ends.
  c.popupAtDown ? gc->OpenPopupGuard() : gc->ClosePopupGuard();
  Step();
  gc->ClosePopupGuard();
  Step(3);
  EXPECT_EQ(hud_spy::Record().receiveShows, c.opens ? 1 : 0);
  EXPECT_EQ(!gc->itemBonusTf, c.opens);
  EXPECT_EQ(OneShots("ui_player_pop_in") - pops, c.opens ? 1 : 0);
  if (c.opens) {
    EXPECT_FALSE(box->handTut->activeSelf());
    EXPECT_FALSE(box->gameObject()->activeSelf()) << "back in the item pool";
  }
}

INSTANTIATE_TEST_SUITE_P(Taps, BonusTapTest,
                         ::testing::Values(TapCase{"TapOnTheBox", false, false, true, true},
                                           TapCase{"BeganBehindAPopupClosedBeforeRelease", true, false, true, false},
                                           TapCase{"ReleasedOverUi", false, true, true, false},
                                           TapCase{"TapBesideTheBox", false, false, false, false}),
                         [](const ::testing::TestParamInfo<TapCase>& i) { return std::string(i.param.name); });

TEST_F(BonusTest, AtMostFourBoxesEachAfterTheTimerRanOutWithNoBoxOnScreen) {
  // The first box came at the claim; untapped, each leaves after 15 s. The next
  // comes 20 s after the first has left and each later one 30 s after the last.
  // The level's clock is held so the time-up does not end the match first.
  auto* tc = engine::FindObjectOfType<TimeCtr>();
  ASSERT_NE(tc, nullptr);
  float t = 0;
  std::vector<float> arrivals{0};
  std::vector<float> departures;
  bool onScreen = true;
  // Stays of 15 s and gaps of 20, 30 and 30 s put the arrivals near 0, 35, 80 and 125 s and the
  // last departure near 140 s. The frame limit has to reach past that.
  for (int f = 0; f < 2000 && gc->gameState == GameEnum::GameState::InGame; ++f) {
    // Set again before each step, because the clock keeps running down.
    tc->timeTotal = 1000;
    Step();
    t += kDt;
    bool now = static_cast<bool>(gc->itemBonusTf);
    // Records changes, not states. The first box is already there when the loop begins, so its
    // arrival is entered beforehand as 0 and onScreen starts as true.
    if (now && !onScreen) arrivals.push_back(t);
    if (!now && onScreen) departures.push_back(t);
    onScreen = now;
  }
  ASSERT_EQ(gc->gameState, GameEnum::GameState::InGame) << "the match outlived the schedule";
  ASSERT_EQ(arrivals.size(), 4u);
  ASSERT_EQ(departures.size(), 4u);
  const float gaps[] = {20, 30, 30};
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(departures[i] - arrivals[i], 15, 0.25f) << i;
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(arrivals[i + 1] - departures[i], gaps[i], 0.25f) << i;
}

TEST_F(BonusTest, AirstrikeCrossesFiresEightRocketsAndHurtsNoOne) {
  gc->SetNullItemBonus();
  BossBase* boss = SpawnBoss();
  ASSERT_NE(boss, nullptr);
  Step();
  const float health = boss->currentHealth;
  const engine::Vec3 p = boss->transform().position();
  // Starts 10 units to the right of the target and 2 above it. The flight ends 10 units to the
  // left, so it covers 20 units, and passing the target at 2 s means 5 units per second.
  engine::Transform* h = PoolManager::Instance()->pool(PoolName::ItemsPool)->Spawn("Helicopter", p + engine::Vec3{10, 2, 0}, 0);
  ASSERT_NE(h, nullptr);
  auto* heli = h->gameObject()->GetComponent<Helicopter>();
  ASSERT_NE(heli, nullptr);
  const int launches = OneShots("Gas_explosion");
  const int booms = OneShots("Explosion");
  heli->Action(p);
  EXPECT_EQ(OneShots("Helicopter"), 1);

  // Finer frames to place the last launch at 3.4 s.
  constexpr float dt = 0.02f;
  // Rounds to whole frames, so 1.96 s becomes 98 frames. After each frame the live explosions are
  // checked to lie within 3 units of the target on both axes. The pool may not exist before the
  // first explosion, hence the null check.
  auto run = [&](float seconds) {
    for (int f = 0; f < static_cast<int>(seconds / dt + 0.5f); ++f) {
      engine::World::Get().StepFrames(1, dt);
      auto* pp = PoolManager::Instance()->pool(PoolName::FxPool)->GetPrefabPool("Boom_skill2");
      if (!pp) continue;
      for (const auto& b : pp->instances.live()) {
        if (!b) continue;
        engine::Vec3 at = b->transform().position();
        EXPECT_LE(std::abs(at.x - p.x), 3.0f + 1e-3f);
        EXPECT_LE(std::abs(at.y - p.y), 3.0f + 1e-3f);
      }
    }
  };
  run(1.96f);
  EXPECT_EQ(OneShots("Gas_explosion") - launches, 0);
  // At 1.96 s the helicopter still has 5 * 0.04 = 0.2 units to go, which is within the tolerance.
  EXPECT_NEAR(h->position().x, p.x, 0.25f) << "halfway across at 2 s";
  run(3.37f - 1.96f);
  EXPECT_EQ(OneShots("Gas_explosion") - launches, 7);
  run(0.06f);
  EXPECT_EQ(OneShots("Gas_explosion") - launches, 8) << "the last rocket leaves at 3.4 s";
  // Long enough for the last rocket to land and the flight to end. The counts then show eight
  // explosions for eight launches and no late extra.
  run(4.0f);
  EXPECT_EQ(OneShots("Gas_explosion") - launches, 8);
  EXPECT_EQ(OneShots("Explosion") - booms, 8);
  engine::Vec3 end = h->position();
  EXPECT_NEAR(end.x, p.x - 10, 0.11f);
  EXPECT_NEAR(end.y, p.y + 2, 0.11f);
  EXPECT_TRUE(h->gameObject()->activeSelf()) << "it stays at the end of its flight";
  EXPECT_EQ(boss->currentHealth, health);
}

TEST_F(BonusTest, BuildMarkersBlinkOnEmptyTilesWhileShown) {
  auto* pp = PoolManager::Instance()->pool(PoolName::FxPool)->GetPrefabPool("BuildEnable");
  ASSERT_NE(pp, nullptr);
  ASSERT_FALSE(pp->instances.live().empty());
  BuildEnable* marker = pp->instances.live().front().get()->GetComponent<BuildEnable>();
  ASSERT_NE(marker, nullptr);
  // Switching the marker off and on restarts its fade, so the times below count from the starting
  // alpha.
  marker->gameObject()->SetActive(false);
  marker->gameObject()->SetActive(true);
  EXPECT_NEAR(marker->image->color.a, BuildEnable::kStartAlpha, 1e-4f);
  // The fade takes 2 s down to the low alpha and 2 s back.
  StepSeconds(2);
  EXPECT_NEAR(marker->image->color.a, BuildEnable::kLowAlpha, 0.01f);
  StepSeconds(2);
  EXPECT_NEAR(marker->image->color.a, BuildEnable::kStartAlpha, 0.01f) << "yoyo";
  marker->gameObject()->SetActive(false);
  EXPECT_FALSE(marker->tween.IsActive());
  // A build takes the slot's marker away.
  const int before = CountFx("BuildEnable");
  // Enough coins that the price cannot stop the build.
  gc->AddCoin(1000);
  ASSERT_NE(Build(home, GameEnum::TileState::Gun), nullptr);
  EXPECT_EQ(CountFx("BuildEnable"), before - 1);
}

TEST_F(BonusTest, UpgradeMarkerFollowsAffordabilityAndBobsItsArrow) {
  // Brings the total to exactly 14 whatever it was before. One more coin makes 15, the point at
  // which the door's upgrade marker appears, and it does so within the AddCoin call, without a
  // frame.
  gc->AddCoin(-gc->coinTotal + 14);
  EXPECT_EQ(CountFx("Upgrade_door"), 0);
  gc->AddCoin(1);
  ASSERT_EQ(CountFx("Upgrade_door"), 1);
  auto* pp = PoolManager::Instance()->pool(PoolName::FxPool)->GetPrefabPool("Upgrade_door");
  UpgradeEnable* marker = pp->instances.live().front().get()->GetComponent<UpgradeEnable>();
  ASSERT_NE(marker, nullptr);
  ASSERT_NE(marker->arrow, nullptr);
  // A marker may exist while the build view is hidden, and its arrow does not move until it is
  // active.
  if (!marker->gameObject()->activeInHierarchy()) gc->EnableBuild(true);
  ASSERT_TRUE(marker->tween.IsActive());
  const engine::Vec3 item = marker->transform().position();
  StepSeconds(2.5f);
  // The arrow needs 2.5 s up to its top and 2.5 s back to 0. Its local position is what moves, so
  // the marker itself can stay on its item.
  EXPECT_NEAR(marker->arrow->localPosition().y, UpgradeEnable::kTopY, 0.01f);
  StepSeconds(2.5f);
  EXPECT_NEAR(marker->arrow->localPosition().y, 0, 0.01f);
  EXPECT_EQ(marker->transform().position(), item) << "the marker stays on its item";
  // Takes away the current total, not 15, because income was added during the five seconds of
  // stepping.
  gc->AddCoin(-gc->coinTotal);  // the bed has paid meanwhile
  EXPECT_EQ(CountFx("Upgrade_door"), 0);
  EXPECT_FALSE(marker->tween.IsActive()) << "parked markers stop bobbing";
}

}  // namespace
