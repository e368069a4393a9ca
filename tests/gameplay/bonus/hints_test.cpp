#include <ostream>

#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "foundation/data/GameRes.h"
#include "gameplay/building/Bed.h"
#include "gameplay/building/Door.h"
#include "gameplay/building/MatchMarkers.h"
#include "gameplay/match/MapController.h"
#include "gameplay/match/MatchRecords.h"
#include "gameplay/match/MatchStart.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/bonus/hints_fixture.h"

namespace {

using TileState = GameEnum::TileState;

TEST_F(HintTest, HintsTakeTurnsBedDoorGunEveryFifteenSeconds) {
  hand->setPosition({999, 999, 0});
  StepSeconds(14.5f);
  EXPECT_EQ(Hand(), (engine::Vec3{999, 999, 0})) << "nothing before fifteen seconds";
  StepSeconds(0.6f);
  EXPECT_EQ(Hand(), home->GetBedPos()->position());
  EXPECT_EQ(gc->countShowTut, 1);
  EXPECT_EQ(hud_spy::Record().upgradeHintHands, 1) << "the upgrade popup keeps the hint's hand";
  EXPECT_EQ(hud_spy::Record().buildHintHands, 0);
  NextHint();
  EXPECT_EQ(Hand(), home->tileDoor->transform().position());
  EXPECT_EQ(gc->countShowTutDoor, 1);
  NextHint();
  EXPECT_EQ(Hand(), home->listTileEmpty.front()->transform().position()) << "the gun hint points at a free slot";
  EXPECT_EQ(hud_spy::Record().buildHintHands, 1);
  EXPECT_EQ(gc->countShowTut, 0) << "the turn wraps after the gun";
}

struct GunHintCase {
  int gold;
  int guns;
  bool shown;
  // Lets gtest name a failing case by its gold and guns instead of printing raw bytes.
  friend std::ostream& operator<<(std::ostream& o, const GunHintCase& c) {
    return o << c.gold << " gold, " << c.guns << " guns";
  }
};

class GunHintTest : public HintTest, public ::testing::WithParamInterface<GunHintCase> {};

TEST_P(GunHintTest, NeedsTenGoldAndAtMostThreeGuns) {
  const GunHintCase c = GetParam();
  for (int i = 0; i < c.guns; ++i) ASSERT_NE(Build(home, TileState::Gun), nullptr);
  gc->AddCoin(c.gold - gc->coinTotal);
  gc->countShowTut = 2;
  gc->SetHintWait(0.01f);
  hand->setPosition({999, 999, 0});
  StepSeconds(0.6f);
  EXPECT_EQ(Hand() == home->listTileEmpty.front()->transform().position(), c.shown);
  EXPECT_EQ(gc->countShowTut, 0);
}

// The pairs sit on either side of each limit: 10 against 9 gold, and 3 against 4 guns.
INSTANTIATE_TEST_SUITE_P(Cases, GunHintTest,
                         ::testing::Values(GunHintCase{10, 0, true}, GunHintCase{9, 0, false},
                                           GunHintCase{10, 3, true}, GunHintCase{10, 4, false}));

TEST_F(HintTest, TheSlotHintCountsBackFromTheFifthFreeSlot) {
  // Turns the timed hints off, so that only the direct ShowTut call can move the hand.
  gc->startTut = false;
  // Slots are only ever filled, so the counts go down. Seven and three free slots both put the
  // hand on index 2.
  for (int freeSlots : {7, 3, 0}) {
    while (static_cast<int>(home->listTileEmpty.size()) > freeSlots) ASSERT_NE(BuildFor(home, TileState::Trap), nullptr);
    hand->setPosition({999, 999, 0});
    gc->ShowTut(5);
    EXPECT_EQ(Hand(), (engine::Vec3{999, 999, 0})) << "half a second later";
    StepSeconds(0.55f);
    if (freeSlots == 0) {
      EXPECT_EQ(Hand(), (engine::Vec3{999, 999, 0})) << "no free slot, no hint";
    } else {
      EXPECT_EQ(Hand(), home->listTileEmpty[2]->transform().position()) << freeSlots << " free slots";
    }
  }
}

TEST_F(HintTest, TheFirstMatchResetLeavesLaterLevelsAlone) {
  records::SetInt("check_done_tut", 1);
  records::SetInt("first_use_burn", 1);
  gc->reset4TutLv1();
  EXPECT_EQ(records::GetInt("check_done_tut"), 1);
  EXPECT_EQ(records::GetInt("first_use_burn"), 1);
  EXPECT_TRUE(gc->startTut) << "level 2's hints go on";
  // Only the saved level changes; the running match is still level 2, so the reset goes by the
  // saved value.
  GameRes::SetLevel(Level_type::Normal, 1);
  gc->reset4TutLv1();
  EXPECT_EQ(records::GetInt("check_done_tut", -1), 0);
  EXPECT_EQ(records::GetInt("first_use_burn", -1), 0);
  EXPECT_EQ(records::GetInt("is_first_game", -1), 1);
  EXPECT_FALSE(gc->startTut);
}

TEST_F(HintTest, TheDoorHintComesAtMostFourTimes) {
  for (int i = 0; i < 6; ++i) {
    gc->countShowTut = 1;
    gc->SetHintWait(0.01f);
    hand->setPosition({999, 999, 0});
    Step();
    EXPECT_EQ(Hand() == home->tileDoor->transform().position(), i < 4) << "hint " << i;
  }
  EXPECT_EQ(gc->countShowTutDoor, 4);
}

TEST_F(HintTest, TheFirstCharacterOverAHintArrowRemovesIt) {
  gc->mapCtr->ShowTut(true);
  auto* arrow = gc->mapCtr->tut->GetComponentInChildren<TutArrowCollider>(true);
  ASSERT_NE(arrow, nullptr);
  // Out of the rivals' way, who may have walked over it already.
  gc->mapCtr->tut->transform().setPosition({200, 200, 0});
  arrow->gameObject()->SetActive(true);
  ASSERT_NE(arrow, nullptr);
  engine::Vec3 at = arrow->transform().position();
  // Puts a body with a collider on the arrow and steps 0.2 s for the contact to be noticed. An
  // empty name leaves the object without a tag.
  auto walker = [&](const char* tag) {
    auto* go = engine::GameObject::Create(tag);
    if (*tag) go->setTag(tag);
    go->AddComponent<engine::Rigidbody2D>()->setBodyType(engine::RigidbodyType2D::Kinematic);
    go->AddComponent<engine::BoxCollider2D>();
    go->transform().setPosition(at);
    StepSeconds(0.2f);
    return go;
  };
  // The untagged walker is removed first, so that the arrow's disappearance can be laid to the Bot
  // alone.
  engine::Destroy(walker(""));
  EXPECT_TRUE(arrow->gameObject()->activeSelf()) << "only characters take it away";
  walker("Bot");
  EXPECT_FALSE(arrow->gameObject()->activeSelf());
}

}  // namespace
