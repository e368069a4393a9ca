/*
 * Checks that a room's counters, flags and event links stay in step with the items standing in it
 * as they are built, upgraded, sold or destroyed by a boss. Items go through the controller's
 * select, build and remove calls, except in the rival's room, where the test calls the room and
 * tile directly. Many tests build two of a kind, sell them one by one, and look at the guns or the
 * door after each sale, since an effect has to last until the final source is gone.
 */
#include "match_fixture.h"

namespace {

using TileState = GameEnum::TileState;

// Every test starts in a Survivor match at level 3, with room 0 claimed by the player and well
// funded. Build charges nothing unless told to, so the funds matter only where a price is paid.
class RoomTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 3));
    room = ClaimWithFunds(0, 100000, 100000);
  }
  // Finds the tile by the item it holds now, so it must be called before the item is sold. A null
  // item would match the first tile that holds nothing.
  Tile* TileOf(BaseItem* item) {
    for (Tile* t : room->listTile)
      if (t->GetHoldItem() == item) return t;
    return nullptr;
  }
  HomeCtr* room = nullptr;
};

TEST_F(RoomTest, CoinMachinesKeepGunsPayingUntilTheLastIsSold) {
  auto* gun = Build<Cannon>(room, TileState::Gun);
  BaseItem* m1 = Build(room, TileState::Coin_Machine);
  BaseItem* m2 = Build(room, TileState::Coin_Machine);
  ASSERT_TRUE(gun && m1 && m2);
  EXPECT_TRUE(gun->isActiveMoney);
  EXPECT_EQ(room->countCoinMachine, 2);
  Sell(TileOf(m1));
  EXPECT_TRUE(gun->isActiveMoney);
  Sell(TileOf(m2));
  EXPECT_FALSE(gun->isActiveMoney);
  EXPECT_EQ(room->countCoinMachine, 0);
  // A gun built after the last sale takes the room's present state, not the earlier one.
  auto* late = Build<Cannon>(room, TileState::Gun);
  EXPECT_FALSE(late->isActiveMoney);
}

TEST_F(RoomTest, CompassesAddTheirRangeOnceAndTakeItOffWithTheLast) {
  auto* gun = Build<Cannon>(room, TileState::Gun);
  BaseItem* c1 = Build(room, TileState::Compass);
  // The range grows from 4.8 to 6.0 with the first compass. The second leaves it at 6.0, and it
  // falls back to 4.8 only when both are sold.
  EXPECT_FLOAT_EQ(gun->m_RangeAtk, 6.0f);
  BaseItem* c2 = Build(room, TileState::Compass);
  EXPECT_FLOAT_EQ(gun->m_RangeAtk, 6.0f);
  Sell(TileOf(c1));
  EXPECT_FLOAT_EQ(gun->m_RangeAtk, 6.0f);
  Sell(TileOf(c2));
  EXPECT_FLOAT_EQ(gun->m_RangeAtk, 4.8f);
}

TEST_F(RoomTest, ChemicalBottleSetsTheFireInterval) {
  auto* gun = Build<Cannon>(room, TileState::Gun);
  BaseItem* bottle = Build(room, TileState::Chemical_Bottle);
  EXPECT_FLOAT_EQ(gun->m_TimeShotConst, 0.75f);
  // The bottle reaches guns built after it as well as those already standing: 0.75 in place of
  // 1.0.
  auto* second = Build<Cannon>(room, TileState::Gun);
  EXPECT_FLOAT_EQ(second->m_TimeShotConst, 0.75f);
  Sell(TileOf(bottle));
  EXPECT_FLOAT_EQ(gun->m_TimeShotConst, 1.0f);
}

// The gate follows the highest generator level reached: two at level 1 give 1, and raising one to
// 2 gives 2. Selling that one leaves 2, although the other is still at level 1; selling the last
// gives 0.
TEST_F(RoomTest, SellingTheLastSolarGeneratorResetsTheGunGate) {
  auto* gun = Build<Cannon>(room, TileState::Gun);
  BaseItem* low = Build(room, TileState::Solar_Generator);
  BaseItem* high = Build(room, TileState::Solar_Generator);
  ASSERT_TRUE(gun && low && high);
  EXPECT_EQ(room->lv_SolarPower_CurrMax, 1);
  gc->SelectTile(TileOf(high));
  gc->UpgradeCurrentSelect(0, 0);
  EXPECT_EQ(high->level, 2);
  EXPECT_EQ(room->lv_SolarPower_CurrMax, 2);
  EXPECT_EQ(gun->lv_SubRequire, 2) << "the room tells its guns";
  Sell(TileOf(high));
  EXPECT_EQ(room->lv_SolarPower_CurrMax, 2) << "a lower generator left standing keeps the gate";
  Sell(TileOf(low));
  EXPECT_EQ(room->lv_SolarPower_CurrMax, 0);
  EXPECT_EQ(gun->lv_SubRequire, 0);
  // A sold generator no longer hears its old room.
  room->ReturnSubRequire.Raise(TileState::Door, 9);
  EXPECT_EQ(high->level, 2);
}

TEST_F(RoomTest, RepairStationCrossAndSirenReachTheDoor) {
  auto* station = Build<RepairStation>(room, TileState::Repair_Station);
  Door* door = room->door.get();
  // Half health leaves room to heal, so 0.5 plus 0.02 shows as 0.52 and is not lost at the top.
  door->SetHealth(0.5f);
  station->HealDoor.Raise(0.02f);
  EXPECT_FLOAT_EQ(door->Health(), 0.52f);
  Sell(TileOf(station));
  station->HealDoor.Raise(0.02f);
  EXPECT_FLOAT_EQ(door->Health(), 0.52f) << "unwired once sold";

  BaseItem* cross = Build(room, TileState::Cross);
  EXPECT_TRUE(door->isCross);
  EXPECT_TRUE(door->StunBoss.HasSubscribers());
  Sell(TileOf(cross));
  // Selling the cross takes away the stun subscription, and that is what is checked here; the flag
  // alone does not tell whether a cross still stands.
  EXPECT_FALSE(door->StunBoss.HasSubscribers());
  EXPECT_TRUE(door->isCross) << "the flag stays set";

  BaseItem* s1 = Build(room, TileState::Siren);
  BaseItem* s2 = Build(room, TileState::Siren);
  ASSERT_TRUE(s1 && s2);
  Sell(TileOf(s1));
  EXPECT_TRUE(door->isSiren);
  Sell(TileOf(s2));
  EXPECT_FALSE(door->isSiren);
}

TEST_F(RoomTest, ABossDestroysOnlyBuiltItemsThroughTheOneRemoval) {
  // With nothing built, the draw has no candidate and must leave the bed and door tiles held.
  room->DestroyRandomItem();
  EXPECT_EQ(room->listTileHoldItem.size(), 2u) << "bed and door are never drawn";
  BaseItem* gun = Build(room, TileState::Gun);
  Tile* t = TileOf(gun);
  EXPECT_EQ(gc->dataItemState.GetNumBuild(TileState::Gun), 1);
  // Its upgrade menu is open when the boss strikes.
  gc->SelectTile(t);
  t->ShowOption();
  ASSERT_EQ(hud_spy::Record().upgradeMenuOpens, 1);
  ASSERT_EQ(hud_spy::Record().upgradeMenuHides, 0);
  // The gun is the only built item, so the random draw has a single possible result.
  room->DestroyRandomItem();
  EXPECT_EQ(t->GetHoldItem(), nullptr);
  EXPECT_EQ(gc->dataItemState.GetNumBuild(TileState::Gun), 0);
  EXPECT_TRUE(room->listGun.empty());
  EXPECT_EQ(room->listTileEmpty.front(), t) << "a destroyed tile near the front goes back first";
  EXPECT_EQ(hud_spy::Record().upgradeMenuHides, 1) << "the menu of the destroyed item closes";
  EXPECT_EQ(CountFx("lost_fx"), 1);
  // The player builds on it again: it is held once.
  gc->SelectTile(t);
  gc->BuildItem(TileState::Gun, 0, 0);
  // A tile left in the held list by the removal would be counted twice after this second build.
  EXPECT_EQ(std::count(room->listTileHoldItem.begin(), room->listTileHoldItem.end(), t), 1);
}

TEST_F(RoomTest, ARivalsDestroyedGunIsRebuiltASecondLater) {
  HomeCtr* rival = Room(3);
  rival->StartBuild(false);
  Tile* t = rival->GetRandomTileEmpty();
  // The controller builds only on the selected tile, so the rival's gun is made by hand: build it,
  // connect its events, then mark the tile as held.
  BaseItem* gun = t->BuildItem(TileState::Gun, false);
  rival->CheckAddEvent(gun);
  rival->MarkHeld(t);
  rival->DestroyRandomItem();
  EXPECT_EQ(t->GetHoldItem(), nullptr);
  EXPECT_TRUE(rival->listGun.empty());
  // The two waits enclose the one-second delay: nothing yet after 0.9 s, rebuilt by 1.1 s.
  StepSeconds(0.9f);
  EXPECT_EQ(t->GetHoldItem(), nullptr);
  StepSeconds(0.2f);
  ASSERT_NE(t->GetHoldItem(), nullptr);
  EXPECT_EQ(t->GetHoldItem()->typeItem, TileState::Gun);
  EXPECT_EQ(rival->listGun.size(), 1u);
  EXPECT_EQ(std::count(rival->listTileHoldItem.begin(), rival->listTileHoldItem.end(), t), 1);
}

// The pass walks the guns a second apart: one sold meanwhile goes back to its pool,
// and neither it nor the gun the pool hands out for the next build is raised by it.
TEST_F(RoomTest, UpgradingAllGunsSkipsAGunSoldDuringThePass) {
  auto* first = Build<Cannon>(room, TileState::Gun);
  auto* second = Build<Cannon>(room, TileState::Gun);
  ASSERT_TRUE(first && second);
  const int level = second->level;
  room->UpgradeAllGun();
  ASSERT_EQ(first->level, level + 1) << "the first gun is raised at once";
  Sell(TileOf(second));
  // The pool may hand back the very object just sold, so second and rebuilt can be the same gun;
  // the checks below hold either way.
  auto* rebuilt = Build<Cannon>(room, TileState::Gun);
  ASSERT_NE(rebuilt, nullptr);
  // The second gun's turn would come one second into the pass, so 2.1 s goes well beyond it.
  StepSeconds(2.1f);
  EXPECT_EQ(second->level, level);
  EXPECT_EQ(rebuilt->level, level) << "it was not in the room when the pass began";
  EXPECT_EQ(first->level, level + 1);
}

TEST_F(RoomTest, RandomGunAndTheRoomHelpers) {
  gc->BuildRandomGun();
  EXPECT_EQ(room->listGun.size(), 1u);
  EXPECT_EQ(gc->currentTileSelect, nullptr);
  EXPECT_EQ(room->GetRandomTileEmpty(), room->listTileEmpty.front());
  BaseItem* gun = room->listGun.front().get();
  EXPECT_EQ(room->GetItemNearBoss(gun->transform().position() + engine::Vec3{0.5f, 0, 0}), TileOf(gun));
  EXPECT_EQ(room->GetItemNearBoss(room->bed->transform().position()), nullptr) << "never the bed";
  EXPECT_FALSE(room->CheckNoItem());
  engine::Vec3 skill = room->GetPosSpawnSkill();
  engine::Vec3 post = room->GetDoorPos()->position(), door = room->door->transform().position();
  // The skill point mirrors the door across the door post in y: with the post at 3 and the door at
  // 5 it would be 1.
  EXPECT_NEAR(skill.y, 2 * post.y - door.y, 1e-4);
  EXPECT_EQ(Room(0)->homeBorder, Room(1));
  HomeCtr* end = Room(0)->HomeBorder();
  EXPECT_NE(end, Room(0));
  EXPECT_EQ(end->homeBorder, nullptr) << "follows the chain to its end while doors stand";
  Room(1)->BreakDoor();
  // The walk ends before the broken room, not in it: room 1 borders room 0, so room 0 gets itself
  // back.
  EXPECT_EQ(Room(0)->HomeBorder(), Room(0)) << "a room whose door is down stops the walk";
}

}  // namespace
