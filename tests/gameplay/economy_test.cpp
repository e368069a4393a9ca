#include <climits>

#include "foundation/data/GameRes.h"
#include "match_fixture.h"

namespace {

using TileState = GameEnum::TileState;

TEST_F(MatchTest, BuildUpgradeAndSellMoveGoldAndEnergyByTheNumbers) {
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 3));
  HomeCtr* room = ClaimWithFunds(0, 1000, 200);
  const int gold0 = gc->coinTotal, energy0 = gc->diamondTotal;
  const ItemStat& gunRow = gc->dataItem->itemsStat[0];

  // Build: the card's price.
  auto* gun = Build<Cannon>(room, TileState::Gun, gunRow.price, 0);
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gc->coinTotal, gold0 - gunRow.price);
  EXPECT_EQ(gc->dataItemState.GetNumBuild(TileState::Gun), 1);
  EXPECT_EQ(room->listTileHoldItem.size(), 3u);
  EXPECT_EQ(room->listGun.size(), 1u);
  EXPECT_TRUE(gun->isMyHouse);

  // An energy item.
  const ItemStat& repairRow = gc->dataItem->itemsStat[static_cast<int>(TileState::Repair_Station)];
  auto* station = Build<RepairStation>(room, TileState::Repair_Station, repairRow.price, repairRow.energy);
  ASSERT_NE(station, nullptr);
  EXPECT_EQ(gc->diamondTotal, energy0 - repairRow.energy);

  // Upgrades: the bed's formulas (25 gold, doubling) behind the door's level.
  Bed* bed = room->bed;
  Door* door = room->door.get();
  auto upgrade = [&](Tile* t) {
    gc->SelectTile(t);
    BaseItem* item = t->GetHoldItem();
    gc->UpgradeCurrentSelect(-item->price, -item->energy);
    gc->SetNullCurrSelect();
  };
  int g = gc->coinTotal;
  upgrade(room->listTileHoldItem[0]);
  EXPECT_EQ(bed->level, 2);
  EXPECT_EQ(bed->value, 2);
  EXPECT_EQ(bed->price, 50);
  EXPECT_EQ(gc->coinTotal, g - 25);
  g = gc->coinTotal;
  upgrade(room->listTileHoldItem[0]);
  EXPECT_EQ(bed->level, 2) << "a level-2 bed needs a level-2 door";
  EXPECT_EQ(gc->coinTotal, g) << "and a refused upgrade costs nothing";
  upgrade(room->listTileHoldItem[1]);
  EXPECT_EQ(door->level, 2);
  EXPECT_EQ(door->value, 1681);
  EXPECT_EQ(gc->coinTotal, g - 15);
  EXPECT_EQ(room->lv_Door_CurrMax, 2);
  EXPECT_TRUE(bed->GetSubRequire());
  upgrade(room->listTileHoldItem[0]);
  EXPECT_EQ(bed->level, 3);
  EXPECT_EQ(gc->coinTotal, g - 15 - 50);

  // The door's energy price from level 6 on.
  for (int lv = 3; lv <= 6; ++lv) upgrade(room->listTileHoldItem[1]);
  ASSERT_EQ(door->level, 6);
  EXPECT_EQ(door->price, 480);
  EXPECT_EQ(door->energy, 16);
  int e = gc->diamondTotal;
  upgrade(room->listTileHoldItem[1]);
  EXPECT_EQ(gc->diamondTotal, e - 16);
  EXPECT_EQ(door->energy, 32);

  // Sale: a quarter of the next upgrade's gold and energy, paid in gold.
  Tile* gunTile = nullptr;
  for (Tile* t : room->listTile)
    if (t->GetHoldItem() == gun) gunTile = t;
  ASSERT_NE(gunTile, nullptr);
  g = gc->coinTotal;
  int refund = (gun->price + gun->energy) / 4;
  Sell(gunTile);
  EXPECT_EQ(gc->coinTotal, g + refund);
  EXPECT_EQ(gc->dataItemState.GetNumBuild(TileState::Gun), 0);
  EXPECT_EQ(gunTile->GetHoldItem(), nullptr);
  EXPECT_TRUE(room->listGun.empty());
  EXPECT_EQ(room->listTileEmpty.back(), gunTile) << "a sold tile goes to the end of the empty list";
  EXPECT_EQ(std::count(room->listTileHoldItem.begin(), room->listTileHoldItem.end(), gunTile), 0);
  EXPECT_TRUE(gunTile->buildEnable) << "an empty tile of the player's room shows its marker again";

  // The room's own bed and door are not for sale.
  g = gc->coinTotal;
  Sell(room->listTileHoldItem[0]);
  EXPECT_EQ(room->listTileHoldItem[0]->GetHoldItem(), bed);
  EXPECT_EQ(gc->coinTotal, g);
}

TEST_F(MatchTest, SellingRefundsAQuarterRoundedDown) {
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 3));
  HomeCtr* room = ClaimWithFunds(0, 500, 0);
  auto* gun = Build<Cannon>(room, TileState::Gun, 0, 0);
  ASSERT_NE(gun, nullptr);
  // The gun was built for 0, so the refund can only come from this price: 18 / 4 = 4.5, cut to 4.
  ASSERT_EQ(gun->price, 18);
  Tile* t = room->listTileHoldItem.back();
  int g = gc->coinTotal;
  Sell(t);
  EXPECT_EQ(gc->coinTotal, g + 4);
}

TEST_F(MatchTest, UpgradeAtTheMaximumChangesNothingAndLevelsSaturate) {
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 3));
  HomeCtr* room = ClaimWithFunds(0, INT_MAX / 2, INT_MAX / 2);
  Door* door = room->door.get();
  const int max = gc->dataItem->GetMaxLevel(static_cast<int>(TileState::Door));
  gc->SelectTile(room->listTileHoldItem[1]);
  for (int k = 1; k < max; ++k) gc->UpgradeCurrentSelect(-door->price, -door->energy);
  ASSERT_EQ(door->level, max);
  EXPECT_TRUE(door->isMaxLevel);
  const int value = door->value, price = door->price, gold = gc->coinTotal;
  gc->UpgradeCurrentSelect(-door->price, -door->energy);
  door->Upgrade();  // a rival's upgrade does not ask first
  EXPECT_EQ(door->level, max);
  EXPECT_EQ(door->value, value);
  EXPECT_EQ(door->price, price);
  EXPECT_EQ(gc->coinTotal, gold);

  door->value = INT_MAX - 3;
  EXPECT_EQ(door->GetValue(max + 1), INT_MAX - 1) << "x2 - 1 saturates instead of wrapping";
  door->price = INT_MAX / 2 + 7;
  EXPECT_EQ(door->GetPriceLv(max + 1), INT_MAX);
  EXPECT_EQ(item_math::Add(INT_MAX, 5), INT_MAX);
  EXPECT_EQ(item_math::Add(INT_MIN, -5), INT_MIN);
  EXPECT_EQ(item_math::Mul(-(INT_MAX / 2) - 9, 2), INT_MIN);
}

TEST_F(MatchTest, UpgradeMarkerShowsExactlyWhenAffordable) {
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 3));
  HomeCtr* room = ClaimWithFunds(0, 0, 0);
  // Brings the total to exactly 14 whatever it was before, one short of the door's price. The
  // steps below then reach 15, 25 and 24.
  gc->AddCoin(-gc->coinTotal + 14);
  EXPECT_EQ(CountFx("Upgrade_door"), 0);
  gc->AddCoin(1);  // 15: the door's price
  EXPECT_EQ(CountFx("Upgrade_door"), 1);
  EXPECT_TRUE(room->door->CheckIsUpgrade());
  EXPECT_EQ(CountFx("Upgrade_bed"), 0) << "the bed costs 25";
  gc->AddCoin(10);
  EXPECT_EQ(CountFx("Upgrade_bed"), 1);
  EXPECT_EQ(gc->listEnableUpgrade.size(), 2u);
  gc->AddCoin(-1);
  EXPECT_EQ(CountFx("Upgrade_bed"), 0) << "one less hides it";
  EXPECT_EQ(gc->listEnableUpgrade.size(), 1u);
}

TEST_F(MatchTest, SupportPackGivesItsBonusAtEveryMatchStart) {
  struct Case {
    int key, gold, energy;
  };
  for (Case c : {Case{1, 800, 120}, Case{2, 400, 50}, Case{3, 0, 0}, Case{0, 0, 0}}) {
    // Must be set before Load, since the bonus is given as the match starts. Values 3 and 0 stand
    // for no bonus.
    engine::PlayerPrefs::SetInt("mem_buy_suport", c.key);
    gc->BackToMenu(false);
    ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 3));
    // An exact total, not a difference: a match without the bonus starts at zero.
    EXPECT_EQ(gc->coinTotal, c.gold) << c.key;
    EXPECT_EQ(gc->diamondTotal, c.energy) << c.key;
    EXPECT_EQ(engine::PlayerPrefs::GetInt("mem_buy_suport"), c.key) << "never cleared";
  }
}

TEST_F(MatchTest, AddCoinReportsTheNewTotalFirstAndHasNoFloor) {
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 3));
  std::vector<int> seen;
  int totalWhenRaised = -1;
  // The event is static and outlives this test, while the listener refers to locals, so it has to
  // be disconnected before they go.
  auto h = GameController::OnAddCoin.Connect([&](int v) {
    seen.push_back(v);
    totalWhenRaised = gc->coinTotal;
  });
  gc->AddCoin(5);
  gc->AddCoin(-12);
  h.Disconnect();
  EXPECT_EQ(seen, (std::vector<int>{5, -7}));
  // On the second call the listener gets -7 but still reads a total of 5, so a listener must use
  // its argument rather than coinTotal.
  EXPECT_EQ(totalWhenRaised, 5) << "raised before the total changes";
  EXPECT_EQ(gc->coinTotal, -7);
}

}  // namespace
