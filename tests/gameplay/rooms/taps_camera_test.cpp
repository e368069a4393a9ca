/*
 * Plays scripted presses, mouse buttons and pinches into a running match and checks what the
 * controller, the HUD record and the camera make of them. A tap turns a tile's world position into
 * a screen point, queues a press and a release for coming frames, then steps the match past them.
 * Queued frames are counted from the current frame number, so events have to be queued before the
 * step that should see them. The tap tests begin with room 0 claimed and the player in bed; the
 * camera tests begin after the switch to dragging and read position or size some frames later.
 */
#include "gameplay/rooms/rooms_fixture.h"

namespace {

class TapTest : public RoomsTest {
 protected:
  void SetUp() override {
    RoomsTest::SetUp();
    StartMatch();
    home = ClaimWithFunds(0, 0, 0);
    tile = FirstEmpty(home);
    ASSERT_NE(tile, nullptr);
    gc->SetNullItemBonus();  // the box would sit in front of the tiles
    Step();
  }
  engine::Vec2 ScreenOf(Tile* t) {
    // Brings the colliders to where their transforms now stand, so that the press, which finds its
    // target by a ray, meets the tile at the point computed here.
    engine::Physics2D::SyncTransforms();
    engine::Vec3 s = gc->cameraCtr->mainCam->WorldToScreenPoint(t->transform().position());
    return {s.x, s.y};
  }
  // Press on a tile, release `frames` later.
  void Tap(Tile* t, int frames) {
    engine::Vec2 p = ScreenOf(t);
    engine::Input::Script().At(Frame() + 1).PointerDown(p).At(Frame() + 1 + frames).PointerUp(p);
    // One more frame follows the release. With frames = 1 the press falls on the first step, the
    // release on the second, and the third lets the result settle.
    Step(frames + 2);
  }
  // The match asked its HUD for the build menu.
  static bool BuildMenuOpen() { return hud_spy::Record().buildMenuOpens > 0; }
  HomeCtr* home = nullptr;
  Tile* tile = nullptr;
};

TEST_F(TapTest, AQuickTapOnAnEmptyTileOpensTheBuildPopup) {
  Tap(tile, 1);
  EXPECT_TRUE(BuildMenuOpen());
  EXPECT_EQ(gc->currentTileSelect, tile);
}

TEST_F(TapTest, ATapOnTheFlyingBoxOverTheTileOpensTheChestAndNotTheTile) {
  SpawnPool* items = PoolManager::Instance() ? PoolManager::Instance()->pool(PoolName::ItemsPool) : nullptr;
  ASSERT_NE(items, nullptr);
  // The box stands exactly on the tile, so a single screen point covers both and the test shows
  // which of them wins.
  engine::Transform* box = items->Spawn("BoxReward", tile->transform().position(), 0);
  ASSERT_NE(box, nullptr);
  gc->itemBonusTf = box->gameObject();
  Step();
  const int chests = hud_spy::Record().receiveShows;
  // A person's tap: the finger stays put a few frames while the box flies on.
  engine::Physics2D::SyncTransforms();
  const engine::Vec3 s = gc->cameraCtr->mainCam->WorldToScreenPoint(box->position());
  const engine::Vec2 p{s.x, s.y};
  engine::Input::Script().At(Frame() + 1).PointerDown(p).At(Frame() + 5).PointerUp(p);
  // Two steps end with the finger still down, since the release waits for the fifth frame. The
  // selection is thus checked in mid-press, and the five steps after it run past the release.
  Step(2);
  EXPECT_EQ(gc->currentTileSelect, nullptr) << "the press on the box selects no slot under it";
  Step(5);
  EXPECT_EQ(hud_spy::Record().receiveShows, chests + 1) << "the chest opens";
  EXPECT_FALSE(BuildMenuOpen()) << "the tile under the box takes no tap";
}

TEST_F(TapTest, AReleaseShowsTheClickEffectWhereTheScreenWasReleasedForAMoment) {
  ASSERT_NE(gc->clickFx, nullptr);
  EXPECT_FALSE(gc->clickFx->activeSelf());
  Tap(tile, 1);
  EXPECT_TRUE(gc->clickFx->activeSelf());
  const engine::Vec3 at = gc->clickFx->transform().position();
  const engine::Vec3 want = tile->transform().position();
  EXPECT_NEAR(at.x, want.x, 0.05f);
  EXPECT_NEAR(at.y, want.y, 0.05f);
  EXPECT_EQ(at.z, 0);
  StepSeconds(0.5f);
  EXPECT_FALSE(gc->clickFx->activeSelf());
}

TEST_F(TapTest, AClickInBedDoesNotPanTheCamera) {
  ASSERT_TRUE(gc->isWorking);
  const engine::Vec3 before = gc->cameraCtr->transform().position();
  // The tile farthest from the camera would give the largest shift if the press were taken for a
  // pan.
  Tile* far = nullptr;
  for (Tile* t : home->listTileEmpty)
    if (!far || engine::Vec3::Distance(t->transform().position(), before) >
                    engine::Vec3::Distance(far->transform().position(), before))
      far = t;
  ASSERT_NE(far, nullptr);
  // The mouse as the finger: a button, no touch.
  const engine::Vec2 p = ScreenOf(far);
  engine::Input::QueueMouseButton(0, true, p);
  Step(2);
  engine::Input::QueueMouseButton(0, false, p);
  StepSeconds(1);
  EXPECT_LT(engine::Vec3::Distance(gc->cameraCtr->transform().position(), before), 0.05f)
      << "a press and release in one place is no drag";
}

TEST_F(TapTest, AHeldPressOpensNothing) {
  Tap(tile, 5);  // 0.5 s
  EXPECT_FALSE(BuildMenuOpen());
  EXPECT_EQ(gc->currentTileSelect, nullptr);
}

TEST_F(TapTest, OutOfBedATapShowsTheHintAndLetsGo) {
  gc->SetWorking(false);
  Tap(tile, 1);
  EXPECT_EQ(hud_spy::Record().notiShows, 1);
  EXPECT_FALSE(BuildMenuOpen());
  EXPECT_EQ(gc->currentTileSelect, nullptr);
}

TEST_F(TapTest, ATileOfAnotherRoomSelectsNothing) {
  HomeCtr* other = Room(1);
  // Its screen point may be off screen; the ray still reaches it.
  Tap(other->listTile.back(), 1);
  EXPECT_EQ(gc->currentTileSelect, nullptr);
  EXPECT_FALSE(BuildMenuOpen());
}

TEST_F(TapTest, APressOverTheUIIsIgnored) {
  engine::Input::SetPointerOverUIHook([] { return true; });
  Tap(tile, 1);
  // The hook sits on Input itself and not on the fixture, so it is cleared as soon as the tap is
  // over; left in place it would go on blocking presses.
  engine::Input::SetPointerOverUIHook({});
  EXPECT_EQ(gc->currentTileSelect, nullptr);
  EXPECT_FALSE(BuildMenuOpen());
}

TEST_F(RoomsTest, AtMostFourBonusBoxesAtTheirIntervals) {
  StartMatch();
  ClaimWithFunds(0, 0, 0);
  ASSERT_TRUE(gc->itemBonusTf);  // the first, at the claim
  std::vector<float> gaps;
  float since = 0;
  int boxes = 1;
  // A box is removed at the start of the pass after it shows, so since measures the wait from a
  // removal to the next box. The three gaps add up to about 80 s, while 2000 frames of 0.1 s last
  // 200 s, which leaves time for a fifth box to show if the limit failed.
  for (int f = 0; f < 2000; ++f) {
    if (gc->itemBonusTf) {
      gc->SetNullItemBonus();  // left the screen untapped
      since = 0;
    }
    Step();
    since += kDt;
    if (gc->itemBonusTf) {
      ++boxes;
      gaps.push_back(since);
    }
  }
  EXPECT_EQ(boxes, 4);
  ASSERT_EQ(gaps.size(), 3u);
  EXPECT_NEAR(gaps[0], 20, 0.25);
  EXPECT_NEAR(gaps[1], 30, 0.25);
  EXPECT_NEAR(gaps[2], 30, 0.25);
}

class CameraTest : public RoomsTest {
 protected:
  void SetUp() override {
    RoomsTest::SetUp();
    StartMatch();
    cam = gc->cameraCtr;
    cam->ChangeCamDrag();
    Step();
  }
  CameraController* cam = nullptr;
};

TEST_F(CameraTest, AGlideStopsAtTheMapBounds) {
  struct Case {
    engine::Vec3 push, at;
  };
  // A push far beyond the map on both axes ends in a corner: the camera may stand from -55 to 0 in
  // x and from 20 to 82 in y.
  for (const Case& c : {Case{{-1000, -1000, 0}, {-55, 20, 0}}, Case{{1000, 1000, 0}, {0, 82, 0}}}) {
    cam->direction = c.push;
    cam->damping = 1;
    Step();
    engine::Vec3 p = cam->transform().position();
    EXPECT_FLOAT_EQ(p.x, c.at.x);
    EXPECT_FLOAT_EQ(p.y, c.at.y);
    EXPECT_FLOAT_EQ(p.z, 0);
  }
}

TEST_F(CameraTest, PinchRaisesTheSizeWithinLimitsAndItFallsBackAfter) {
  engine::Camera* c = cam->mainCam;
  c->orthographicSize = 9;
  auto& s = engine::Input::Script().At(Frame() + 1).TouchDown(0, {0, 900}).TouchDown(1, {700, 900});
  // Closing the fingers from 700 to 600 pixels adds 2 to the size, 9 to 11. The four moves below,
  // down to 200, would add 8 more and reach 19, but the size stops at 15.
  s.At(Frame() + 2).TouchMove(1, {600, 900});
  Step(2);
  EXPECT_FLOAT_EQ(c->orthographicSize, 11);
  for (int k = 0; k < 4; ++k) engine::Input::Script().At(Frame() + 1 + k).TouchMove(1, {500.0f - 100 * k, 900});
  Step(4);
  EXPECT_FLOAT_EQ(c->orthographicSize, 15);
  engine::Input::Script().At(Frame() + 1).TouchUp(1, {200, 900}).TouchUp(0, {0, 900});
  Step(4);
  EXPECT_FLOAT_EQ(c->orthographicSize, 9);
}

TEST_F(CameraTest, APinchPansNothingWhereverItsFingersAre) {
  const engine::Vec3 before = cam->transform().position();
  // The window's pinch: two fingers far off the screen, held, closing in.
  auto& s = engine::Input::Script().At(Frame() + 1).TouchDown(0, {-100000, -100000}).TouchDown(1, {-99800, -100000});
  for (int k = 0; k < 5; ++k) s.At(Frame() + 2 + k).TouchMove(1, {-99800.0f - 50 * static_cast<float>(k + 1), -100000});
  Step(8);
  EXPECT_GT(cam->mainCam->orthographicSize, 9) << "it zooms out";
  const engine::Vec3 p = cam->transform().position();
  EXPECT_NEAR(p.x, before.x, 1e-3f);
  EXPECT_NEAR(p.y, before.y, 1e-3f);
  engine::Input::Script().At(Frame() + 1).TouchUp(1, {-99550, -100000}).TouchUp(0, {-100000, -100000});
  // Ten frames give a glide set off by the release time to show, and the size time to fall back.
  Step(10);
  EXPECT_NEAR(cam->transform().position().x, before.x, 1e-3f) << "no glide after it either";
  EXPECT_FLOAT_EQ(cam->mainCam->orthographicSize, 9);
}

TEST_F(CameraTest, SetTargetIsIgnoredWhileFollowingAndViewBossDeadAlwaysPans) {
  cam->isFollowpPayer = true;
  engine::Vec3 before = cam->transform().position();
  cam->SetTarget({-30, 60, 0});
  EXPECT_FALSE(cam->isSetTarget);
  cam->ViewBossDead({-30, 60, 0});
  EXPECT_TRUE(cam->isSetTarget);
  Step(4);
  // Arriving clears the flag, so the pan ends by itself within these four frames.
  EXPECT_FALSE(cam->isSetTarget);
  engine::Vec3 p = cam->transform().position();
  EXPECT_NEAR(p.x, -30 + cam->m_Offset.x, 1e-3);
  EXPECT_NEAR(p.y, 60 + cam->m_Offset.y, 1e-3);
  (void)before;
}

TEST_F(CameraTest, AShakeEndsAtRest) {
  cam->CameraShake();
  Step(2);
  // Moving the rig in mid-shake shows that the rest position is local: the camera must come back
  // to its place relative to the rig, wherever the rig now stands.
  cam->transform().setPosition({-20, 40, 0});
  Step(6);
  engine::Vec3 local = cam->mainCam->transform().localPosition();
  EXPECT_EQ(local.x, 0);
  EXPECT_EQ(local.y, 0);
  EXPECT_FLOAT_EQ(local.z, CameraController::kRestDepth);
}

}  // namespace
