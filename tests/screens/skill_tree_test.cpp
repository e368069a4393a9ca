/*
 * Buys skill-tree nodes while a match is running and checks that the gun limit counted by the
 * match and shown in the build menu follows the purchase at once, without reloading the match.
 */
#include "foundation/data/GameData.h"
#include "foundation/data/GameRes.h"
#include "foundation/data/PlayerPrefsUtil.h"
#include "screens/menu/SkillTree.h"
#include "screens/popups_fixture.h"

using TileState = GameEnum::TileState;

namespace {

class SkillTreeTest : public PopupsTest {
 protected:
  // The item table of this match, as a copy the test may change.
  std::vector<ItemStat>& Rows() {
    // The controller is pointed at a private copy, so edits leave the original table alone. Each
    // call copies again, so rows from an earlier call are no longer the live ones.
    auto copy = std::make_shared<DataItemSO>(*gc->dataItem);
    gc->dataItem = copy;
    return copy->itemsStat;
  }
};

TEST_F(SkillTreeTest, NodeSixBoughtDuringARunRaisesTheGunLimitOfTheNextBuildAtOnce) {
  const int before = Rows()[0].numMax;
  ASSERT_LT(before, 6) << "the designers' gun limit is below the node's";
  for (int id = 1; id <= 5; ++id) GameData::SetUpgradeButtonState(id);
  PlayerPrefsUtil::SetCountSkillTree(5);
  GameRes::AddRes(RES_type::GEM, 500);
  auto* buy = engine::GameObject::Create("upgradeBtn")->AddComponent<UpgradeButton>();
  buy->ID = 5;  // any other node changes nothing in the match
  buy->upgradeType = EUpgradeType::trapRate;
  buy->Upgrade();
  EXPECT_EQ(gc->dataItemState.GetNumMax(gc->dataItem->itemsStat[0]), before);
  buy->ID = 6;
  buy->upgradeType = EUpgradeType::extraWeapon;
  buy->Upgrade();
  EXPECT_TRUE(GameData::GetUpgradeButtonState(6));
  SetTotals(100000, 100000);
  BuildItemsPopup* popup = OpenBuild(FirstEmpty(home));
  // No gun stands yet, hence 0; the 6 is the limit after node six.
  EXPECT_EQ(popup->m_UIItemsBuild[0]->countBuildTxt->text(), "0/6");
}

}  // namespace
