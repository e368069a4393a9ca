/*
 * Plays a door through hits, saves, shields and repairs, and checks how it answers a boss. BossAtk
 * returns 0 when the door holds, 1 when it breaks and 2 when the boss is turned away. Most tests
 * load a match, claim room 0 for the player, hit the door directly without a boss and step the
 * clock past a shield or a heal. A shielded door loses no health, so a test that wants the next
 * hit to count has to wait the shield out first.
 */
#include <algorithm>

#include "foundation/data/GameData.h"
#include "foundation/data/GameRes.h"
#include "match_fixture.h"

namespace {

using TileState = GameEnum::TileState;

// Empty reads HitPoints at the time of the call, so it still takes a full door to zero after an
// upgrade has raised them.
class DoorTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    GameRes::SetLevel(Level_type::Normal, 3);  // past the first level's mercy rule
  }
  // Empties a door from full with one hit.
  static int Empty(Door* d) { return d->BossAtk(nullptr, d->HitPoints()); }
};

TEST_F(DoorTest, PlayersDoorHoldsThreeEmptyingsThenBreaks) {
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 3));
  HomeCtr* room = ClaimWithFunds(0, 0, 0);
  Door* door = room->door.get();
  EXPECT_EQ(door->HitPoints(), 841);

  EXPECT_EQ(Empty(door), 0);
  EXPECT_EQ(door->countBrokenDoor, 1);
  EXPECT_EQ(hud_spy::Record().repairDoorShows, 1) << "the repair popup opens";
  EXPECT_EQ(room->door.get(), door) << "and the door stays, empty";
  EXPECT_FLOAT_EQ(door->Health(), 0);

  // The popup's continue: a 10 s shield, one level up, full again.
  gc->RepairAndUpgradeDoor();
  EXPECT_EQ(door->level, 2);
  EXPECT_FLOAT_EQ(door->Health(), 1);
  EXPECT_TRUE(door->IsShielded());
  // 5000 is far above a level 2 door's 1681 hit points, so only the shield can explain the full
  // health.
  EXPECT_EQ(door->BossAtk(nullptr, 5000), 0);
  EXPECT_FLOAT_EQ(door->Health(), 1) << "a shielded door takes no damage";
  // A little over the ten seconds of the shield; the next Empty would otherwise do no damage and
  // not be counted.
  StepSeconds(10.2f);
  EXPECT_FALSE(door->IsShielded());

  EXPECT_EQ(Empty(door), 0);
  EXPECT_EQ(door->countBrokenDoor, 2);
  gc->RepairAndUpgradeDoor();
  StepSeconds(10.2f);
  EXPECT_EQ(Empty(door), 0);
  EXPECT_EQ(door->countBrokenDoor, 3);
  EXPECT_EQ(hud_spy::Record().repairDoorShows, 3);
  gc->RepairAndUpgradeDoor();
  StepSeconds(10.2f);
  EXPECT_EQ(Empty(door), 1) << "the fourth emptying breaks it";
  EXPECT_FALSE(door->gameObject()->activeSelf()) << "back in its pool";
  // The breaking hit leaves the room's link in place; BreakDoor below does the detaching. Checking
  // the link first gives the later check that it is gone its meaning.
  ASSERT_TRUE(door->roomLink.connected());
  // A copy, not a reference, so the comparison after BreakDoor can show that the door's tile stays
  // in the list.
  const auto held = room->listTileHoldItem;
  room->BreakDoor();
  EXPECT_EQ(room->door.get(), nullptr);
  EXPECT_EQ(room->tileDoor->GetHoldItem(), nullptr);
  // Gone the way every item goes: the room no longer talks to it in its pool, and its
  // tile, kept for a door, is offered to no builder.
  EXPECT_FALSE(door->roomLink.connected());
  EXPECT_FALSE(door->needsLink.connected());
  EXPECT_EQ(room->listTileHoldItem, held);
  EXPECT_EQ(std::count(room->listTileEmpty.begin(), room->listTileEmpty.end(), room->tileDoor), 0);
  EXPECT_FALSE(Player()->CheckDoor());
  gc->RepairMyHome();  // nothing to repair any more
  gc->RepairAndUpgradeDoor();
}

TEST_F(DoorTest, ClosingTheRepairPopupLetsTheNextEmptyingBreakTheDoor) {
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 3));
  HomeCtr* room = ClaimWithFunds(0, 0, 0);
  Door* door = room->door.get();
  door->SetHealth(0.01f);
  EXPECT_EQ(door->BossAtk(nullptr, 900), 0);
  EXPECT_EQ(hud_spy::Record().repairDoorShows, 1);
  // Sets the count to 3, the same state as after three emptyings, so no save is left.
  gc->ResetCountMyDoorBroken();
  EXPECT_EQ(door->countBrokenDoor, 3);
  // 900 is more than the 841 hit points of a level 1 door, so this hit empties it whatever its
  // health.
  EXPECT_EQ(door->BossAtk(nullptr, 900), 1);
}

TEST_F(DoorTest, RivalsDoorBreaksAtOnceOutsidePkAndHoldsThreeTimesInPk) {
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 3));
  PutPlayerOnBed(0);
  Door* rival = Room(3)->door.get();
  EXPECT_EQ(Empty(rival), 1) << "outside PK a rival's door breaks on its first emptying";
  EXPECT_EQ(rival->countBrokenDoor, 0);

  gc->BackToMenu(false);
  ASSERT_TRUE(Load(GameEnum::GameMode::PKMode, 1));
  PutPlayerOnBed(0);
  Door* pk = Room(1)->door.get();
  // A rival's door in PK saves itself inside BossAtk, with no popup and no call to
  // RepairAndUpgradeDoor. Three saves take it from level 1 to level 4.
  for (int save = 1; save <= 3; ++save) {
    EXPECT_EQ(Empty(pk), 0) << save;
    EXPECT_EQ(pk->level, 1 + save) << "saved: one level up";
    EXPECT_FLOAT_EQ(pk->Health(), 1);
    EXPECT_TRUE(pk->IsShielded()) << "and a 10 s shield";
    StepSeconds(10.2f);
  }
  EXPECT_EQ(Empty(pk), 1) << "the fourth emptying breaks it";
}

TEST_F(DoorTest, OnTheFirstLevelThePlayersLowDoorTurnsTheBossAway) {
  // Replaces the level 3 set in SetUp, which would switch off the rule tested here.
  GameRes::SetLevel(Level_type::Normal, 1);
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 1));
  HomeCtr* room = ClaimWithFunds(0, 0, 0);
  Door* door = room->door.get();
  EXPECT_EQ(door->BossAtk(nullptr, 600), 0);   // 0.29 left
  EXPECT_EQ(door->BossAtk(nullptr, 100), 2);   // below a quarter
  // 700 is as much as the player's door took in its two hits, 600 and 100, so the rival's door is
  // no better off and still gets 0.
  EXPECT_EQ(Room(2)->door->BossAtk(nullptr, 700), 0) << "a rival's door knows no such rule";
}

TEST_F(DoorTest, HealsOnePercentASecondAndTheRepairBoosterTenthsEveryEightTenths) {
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 3));
  HomeCtr* room = ClaimWithFunds(0, 0, 0);
  Door* door = room->door.get();
  door->SetHealth(0.5f);
  StepSeconds(10);
  // Ten seconds at 0.01 each take 0.5 to 0.6; the tolerance allows for one heal more or less.
  EXPECT_NEAR(door->Health(), 0.6f, 0.0101f);

  door->SetHealth(0.2f);
  gc->RepairMyHome();
  EXPECT_TRUE(door->IsRepairing());
  gc->RepairMyHome();  // ignored while one runs
  StepSeconds(0.9f);
  // One repair step at 0.8 s adds a tenth to 0.2. The tolerance leaves room for the door's own
  // heal of 0.01 in the same time.
  EXPECT_NEAR(door->Health(), 0.3f, 0.011f);
  StepSeconds(8);
  EXPECT_FALSE(door->IsRepairing()) << "over after 8 s";
  EXPECT_FLOAT_EQ(door->Health(), 1);

  // The next tenth would make 1.05, so this also checks that health stops at 1.
  door->SetHealth(0.95f);
  gc->RepairMyHome();
  StepSeconds(1.0f);
  EXPECT_FLOAT_EQ(door->Health(), 1);
  Step();
  EXPECT_FALSE(door->IsRepairing()) << "a full door ends the repair";
}

TEST_F(DoorTest, SirenShieldsALowDoorForThreeSecondsThenRestsFiftySeconds) {
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 3));
  HomeCtr* room = ClaimWithFunds(0, 0, 1000);
  ASSERT_NE(Build(room, TileState::Siren, 0, 0), nullptr);
  Door* door = room->door.get();
  EXPECT_TRUE(door->isSiren);
  // 841 - 630 leaves 211 hit points, and 211 / 841 is about 0.251.
  EXPECT_EQ(door->BossAtk(nullptr, 630), 0);  // 0.25 left: below 0.3
  EXPECT_TRUE(door->IsShielded());
  EXPECT_GT(engine::Audio::Recorder()->CountOneShots("Alert_warning"), 0);
  StepSeconds(3.1f);
  EXPECT_FALSE(door->IsShielded());
  // The door has healed about 0.03 since the first hit and is still below 0.3, so only the siren's
  // rest keeps the shield away.
  door->BossAtk(nullptr, 10);
  EXPECT_FALSE(door->IsShielded()) << "not again within 50 s";
  // Together with the 3.1 s above this makes 50.1 s since the shield began: the rest runs from the
  // shield's start, not from its end.
  StepSeconds(47);
  // In 47 s the door's own heal has lifted it well above 0.3, so it has to be made low again.
  door->SetHealth(0.2f);
  door->BossAtk(nullptr, 10);
  EXPECT_TRUE(door->IsShielded()) << "50 s later it shields again";
  // A shield that runs is not extended.
  door->OnShield(15);
  // Had OnShield(15) replaced the siren's three seconds, the door would still be shielded after
  // this wait.
  StepSeconds(3.1f);
  EXPECT_FALSE(door->IsShielded());
}

TEST_F(DoorTest, DoorSkinAndSkillTreeRaiseALevelOneDoorTo1093) {
  GameData::SetChoseSkin(ESkinType::DoorHealth);
  GameData::SetUpgradeButtonState(1);
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 3));
  HomeCtr* room = ClaimWithFunds(0, 0, 0);
  // Skin and upgrade together raise the door by about 30 percent: 841 * 1.3 = 1093.3, held as a
  // whole number.
  EXPECT_EQ(room->door->HitPoints(), 1093);
  EXPECT_EQ(Room(1)->door->HitPoints(), 841) << "only the player's door";
}

TEST_F(DoorTest, ShieldBoosterLastsFifteenSecondsAndLeavesWithTheDoor) {
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 3));
  gc->ShieldMyHome();  // no room yet: nothing
  HomeCtr* room = ClaimWithFunds(0, 0, 0);
  gc->ShieldMyHome();
  Door* door = room->door.get();
  EXPECT_TRUE(door->IsShielded());
  StepSeconds(14.8f);
  EXPECT_TRUE(door->IsShielded());
  // 14.8 + 0.4 = 15.2 s, so the two waits close in on the fifteen seconds from both sides.
  StepSeconds(0.4f);
  EXPECT_FALSE(door->IsShielded());
  EXPECT_EQ(CountFx("ShieldDoor"), 0);
}

}  // namespace
