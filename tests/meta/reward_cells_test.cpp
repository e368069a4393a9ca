// The small reward cells: a one-text cell shown only with a text, and a list that grows
// its gift cells from a hidden template as a list needs, hiding (never destroying) the
// ones a shorter list leaves over.
#include <gtest/gtest.h>

#include "engine/ui/ui_factory.h"
#include "meta/rewards/RewardCells.h"
#include "foundation/framework/framework_test_support.h"

namespace {

class RewardCells : public FrameworkTest {
 protected:
  // The templates are registered before any test builds a list, because UIListItem::Build needs
  // one for its uiItem.
  void SetUp() override {
    FrameworkTest::SetUp();
    reward_cells::RegisterTemplates();
    canvas = engine::ui::CreateCanvas("Canvas");
  }
  // Keeps the given order, which the tests rely on when they match reward i with cell i.
  static std::vector<RewardItem> Rewards(std::initializer_list<std::pair<RES_type, int>> items) {
    std::vector<RewardItem> out;
    for (auto [type, amount] : items) out.emplace_back(RewardItem::IconOf(type), type, amount);
    return out;
  }
  engine::ui::Canvas* canvas = nullptr;
};

TEST_F(RewardCells, AOneTextCellShowsExactlyWhileItHasAText) {
  ItemReward* cell = ItemReward::Build(canvas->gameObject(), "gemReward", "icon_gem", {0, 0});
  cell->Init("20");
  EXPECT_TRUE(cell->gameObject()->activeSelf());
  EXPECT_EQ(cell->txtValue->text(), "20");
  cell->Init("");
  EXPECT_FALSE(cell->gameObject()->activeSelf());
  // Init has to check the label before writing to it; visibility depends on the text passed in,
  // not on the label.
  cell->txtValue = nullptr;  // a cell without its label still shows and hides
  cell->Init("3");
  EXPECT_TRUE(cell->gameObject()->activeSelf());
}

TEST_F(RewardCells, AListGrowsItsCellsAndHidesTheOnesLeftOver) {
  UIListItem* list = UIListItem::Build(canvas->gameObject(), "listItem", {0, 0}, {400, 120});
  ASSERT_NE(list->uiItem, nullptr);
  // Three rewards for a list without cells make three clones; the template is not counted among
  // them in allItems.
  list->Initialized(Rewards({{RES_type::GEM, 5}, {RES_type::TICKET, 2}, {RES_type::ENERGY, 1}}));
  EXPECT_FALSE(list->uiItem->gameObject()->activeSelf()) << "the template stays hidden";
  ASSERT_EQ(list->allItems.size(), 3u);
  EXPECT_EQ(list->allItems[1]->amountText->text(), "2");
  EXPECT_EQ(list->allItems[1]->iconImage->sprite(), "icon_ticket");
  EXPECT_EQ(list->allItems[2]->gameObject()->parent(), list->gameObject()) << "cloned beside the template";
  // A Ref can be tested after its object is gone, which a raw pointer cannot, so this one later
  // proves that the cell survived.
  engine::Ref<UIGiftItem> third(list->allItems[2]);

  // One reward for three cells: the first is refilled with new text and icon, the other two are
  // only switched off, and the size stays 3.
  list->Initialized(Rewards({{RES_type::GOLD, 100}}));
  ASSERT_EQ(list->allItems.size(), 3u) << "cells are never destroyed";
  EXPECT_TRUE(list->allItems[0]->gameObject()->activeSelf());
  EXPECT_EQ(list->allItems[0]->amountText->text(), "100");
  EXPECT_EQ(list->allItems[0]->iconImage->sprite(), "icon_gold");
  EXPECT_FALSE(list->allItems[1]->gameObject()->activeSelf());
  EXPECT_FALSE(list->allItems[2]->gameObject()->activeSelf());
  // A frame is run so that a destruction put off to the end of the frame would have happened
  // before the Ref is tested.
  Step();
  EXPECT_TRUE(third) << "a hidden cell is kept for the next list";

  // An empty list is valid input and hides all the cells, the first included.
  list->Initialized({});
  for (UIGiftItem* c : list->allItems) EXPECT_FALSE(c->gameObject()->activeSelf());
}

TEST_F(RewardCells, AGiftCellTakesTheRewardsBackgroundOnlyWhenItHasOne) {
  UIListItem* list = UIListItem::Build(canvas->gameObject(), "listItem", {0, 0}, {400, 120});
  std::vector<RewardItem> rewards = Rewards({{RES_type::GEM, 7}, {RES_type::GEM, 8}});
  // Only the second reward names a background, so the first cell must keep the template's own
  // sprite, cell_reward.
  rewards[1].IconBG = "bg_gold";
  list->Initialized(rewards);
  EXPECT_EQ(list->allItems[0]->GetComponent<engine::ui::Image>()->sprite(), "cell_reward");
  EXPECT_EQ(list->allItems[1]->GetComponent<engine::ui::Image>()->sprite(), "bg_gold");
  // The copy must carry the background along with icon and amount, or a copied reward would fall
  // back to the default cell.
  const RewardItem copy = rewards[1].Copy();
  EXPECT_EQ(copy.IconBG, "bg_gold");
  EXPECT_EQ(copy.itemAmount, 8);
  EXPECT_EQ(copy.icon, "icon_gem");
}

}  // namespace
