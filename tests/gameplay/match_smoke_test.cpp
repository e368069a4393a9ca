/*
 * Loads one Survivor level through the shared fixture and checks the state in which its rooms
 * start, before anyone has claimed them.
 */
#include "match_fixture.h"

namespace {

TEST_F(MatchTest, SurvivorLevelLoadsItsMapAndRooms) {
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 3));
  EXPECT_EQ(gc->gameState, GameEnum::GameState::InGame);
  ASSERT_NE(gc->mapCtr, nullptr);
  EXPECT_GE(gc->listHome.size(), 6u);
  for (const engine::Ref<HomeCtr>& h : gc->listHome) {
    ASSERT_NE(h->bed, nullptr);
    ASSERT_NE(h->door.get(), nullptr);
    // A fresh room holds two items, the computer first and the door second, so its empty tiles
    // number the total less two.
    EXPECT_EQ(h->listTileHoldItem.size(), 2u);
    EXPECT_EQ(h->listTileHoldItem[0]->GetHoldItem()->typeItem, GameEnum::TileState::Computer);
    EXPECT_EQ(h->listTileHoldItem[1]->GetHoldItem()->typeItem, GameEnum::TileState::Door);
    EXPECT_EQ(h->listTileEmpty.size(), h->listTile.size() - 2);
    EXPECT_EQ(h->GetHomeState(), GameEnum::HomeState::Open);
    EXPECT_EQ(h->bed->itemState, GameEnum::ItemState::Deactive);
  }
  // Comparing with an empty list, not just a size, prints the logged messages when the check
  // fails.
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
