/*
 * Checks the upgrade menu of a room's items: what it shows, buying with gold or by an ad, selling,
 * the limit of free upgrades and the hint hand. The usual path is to set the totals, open the menu
 * on an item, press its button and compare the item's level, the gold changes and the state of the
 * menu. The game controller holds the totals, the selected tile and the popup flag, so a test has
 * to look at them as well as at the menu. The ad count and the hint request are static on the menu
 * class and reach beyond one opening.
 */
#include "foundation/data/GameData.h"
#include "screens/popups_fixture.h"

namespace {

using TileState = GameEnum::TileState;

class UpgradePopupTest : public PopupsTest {
 protected:
  BaseItem* Bed() { return home->bed; }
  BaseItem* RoomDoor() { return home->door.get(); }
  // A missing text reads as empty, so a comparison fails with a message instead of crashing on a
  // null pointer.
  static std::string Text(engine::ui::Text* t) { return t ? t->text() : std::string(); }
};

TEST_F(UpgradePopupTest, TheNextLevelOfTheBedIsBoughtForItsPrice) {
  BaseItem* bed = Bed();
  ASSERT_TRUE(bed && bed->isDefaultItem);
  ASSERT_EQ(bed->level, 1);
  // Kept in a local so that the spending check does not depend on what the bed's price holds after
  // the upgrade.
  const int price = bed->price;
  ASSERT_GT(price, 0);
  // Exactly the price and no more: the smallest total that must enable the button.
  SetTotals(price, 0);
  UpgradeItemsPopup* popup = OpenUpgrade(bed);
  ASSERT_TRUE(popup && popup->isShowed);
  EXPECT_FALSE(popup->isDoor);
  EXPECT_EQ(Text(popup->m_Name_1), MutilLanguage::getStringWithKey("ComputerName") + " 2");
  // The name counts levels from one and the icon from zero, so level 2 goes with icon 1.
  EXPECT_EQ(popup->m_Icon1->sprite(), gc->dataItem->GetIcon(static_cast<int>(TileState::Computer), 1));
  EXPECT_EQ(Text(popup->m_PriceBuyTxt), std::to_string(price));
  EXPECT_TRUE(Active(popup->m_PriceBuyTxt)) << "the gold row";
  EXPECT_FALSE(Active(popup->m_EnergyBuyTxt)) << "no energy at this level";
  EXPECT_TRUE(Active(popup->m_AdsBtn));
  EXPECT_FALSE(Active(popup->m_SellBtn)) << "the room's own bed is not for sale";
  EXPECT_EQ(Text(popup->m_Name_2), Text(popup->m_Name_1));
  ASSERT_TRUE(popup->m_UpgradeBtn->IsInteractable());
  // Watching starts after the totals are set, so that gold does not mix with the gold spent by the
  // press.
  WatchGold();
  Press(popup->m_UpgradeBtn->gameObject());
  EXPECT_EQ(bed->level, 2);
  EXPECT_EQ(GoldSpent(), price);
  EXPECT_FALSE(popup->isShowed);
  // Closing has to release the controller too. A popup flag or a selected tile left behind would
  // outlive the menu.
  EXPECT_FALSE(gc->isShowPopup);
  EXPECT_EQ(gc->currentTileSelect, nullptr);
}

TEST_F(UpgradePopupTest, TheUpgradeButtonFollowsTheTotalsWhileOpen) {
  BaseItem* bed = Bed();
  // One coin short of the price. The coin added below reaches it and enables the button, and
  // taking it away disables it again, all without reopening the menu.
  SetTotals(bed->price - 1, 0);
  UpgradeItemsPopup* popup = OpenUpgrade(bed);
  EXPECT_FALSE(popup->m_UpgradeBtn->interactable());
  gc->AddCoin(1);
  EXPECT_TRUE(popup->m_UpgradeBtn->interactable());
  gc->AddCoin(-1);
  EXPECT_FALSE(popup->m_UpgradeBtn->interactable());
}

TEST_F(UpgradePopupTest, ABuiltItemSellsForAQuarterOfItsNextPriceAndEnergy) {
  BaseItem* gun = Build(home, TileState::Gun);
  ASSERT_NE(gun, nullptr);
  // Taken while the gun still stands on it, because the tile is checked after the sale.
  Tile* tile = TileOf(gun);
  // Fixed figures make the refund predictable. The two are added before dividing: 45 / 4 gives 11,
  // while 30 / 4 and 15 / 4 rounded separately would give 7 + 3 = 10.
  gun->price = 30;
  gun->energy = 15;
  // With nothing in hand the sale must still work, since it costs nothing.
  SetTotals(0, 0);
  UpgradeItemsPopup* popup = OpenUpgrade(gun);
  EXPECT_TRUE(Active(popup->m_SellBtn));
  EXPECT_FALSE(Active(popup->m_AdsBtn));
  EXPECT_TRUE(Active(popup->m_RemoveIcon));
  EXPECT_FALSE(Active(popup->m_Icon2));
  EXPECT_FALSE(Active(popup->m_Name_2));
  EXPECT_EQ(Text(popup->m_Des2), MutilLanguage::getStringWithKey("RemoveItem"));
  EXPECT_EQ(Text(popup->m_PriceRemove), "+11") << "45 / 4, rounded toward zero";
  EXPECT_TRUE(Active(popup->m_PriceBuyTxt));
  EXPECT_TRUE(Active(popup->m_EnergyBuyTxt));
  WatchGold();
  Press(popup->m_RemoveBtn->gameObject());
  // Looks for one change of exactly 11 instead of a sum, so other gold changes during the press do
  // not disturb it.
  EXPECT_EQ(std::count(goldChanges.begin(), goldChanges.end(), 11), 1) << "the refund";
  EXPECT_EQ(tile->GetHoldItem(), nullptr);
  EXPECT_EQ(gc->dataItemState.GetNumBuild(TileState::Gun), 0);
  EXPECT_FALSE(popup->isShowed);
  EXPECT_EQ(gc->currentTileSelect, nullptr);
}

TEST_F(UpgradePopupTest, AnUnmetRequirementBlocksTheGoldAndTheAdUpgrade) {
  BaseItem* bed = Bed();
  // UpgradeCurrentSelect works on the selected tile, so the bed has to be selected before the
  // loop.
  gc->SelectTile(TileOf(bed));
  // The bed soon asks for a better door than the room has.
  for (int i = 0; i < 10 && bed->GetSubRequire(); ++i) gc->UpgradeCurrentSelect(0, 0);
  // The loop gives up after ten tries, so this makes sure that it stopped at an unmet requirement
  // and not at the limit.
  ASSERT_FALSE(bed->GetSubRequire());
  const int level = bed->level;
  // Far more than any price matters here: with plenty of both totals, only the requirement can
  // keep the buttons disabled.
  SetTotals(1000000, 1000000);
  UpgradeItemsPopup* popup = OpenUpgrade(bed);
  EXPECT_FALSE(popup->doneSubRequire);
  EXPECT_FALSE(popup->m_UpgradeBtn->interactable());
  EXPECT_FALSE(popup->m_UpgradeBtnAds->interactable());
  // A change of the totals makes the open menu judge its button again, and the requirement must
  // still win.
  gc->AddCoin(1);
  EXPECT_FALSE(popup->m_UpgradeBtn->interactable()) << "the totals do not lift it";
  Press(popup->m_UpgradeBtn->gameObject());
  Press(popup->m_UpgradeBtnAds->gameObject());
  EXPECT_EQ(bed->level, level);
  EXPECT_TRUE(popup->isShowed);
}

TEST_F(UpgradePopupTest, AFailedAdShowsTheNoticeAndGrantsNothing) {
  BaseItem* door = RoomDoor();
  const int level = door->level;
  UpgradeItemsPopup* popup = OpenUpgrade(door);
  EXPECT_TRUE(popup->isDoor);
  ASSERT_TRUE(popup->m_UpgradeBtnAds->IsInteractable());
  Press(popup->m_UpgradeBtnAds->gameObject());  // no ad network in this run
  EXPECT_EQ(hud_spy::Record().notices, 1);
  EXPECT_EQ(hud_spy::Record().lastNotice, "No ads at the moment. Please wait a few seconds and try again!");
  EXPECT_EQ(door->level, level);
  // A failed ad must use up neither one of the match's free upgrades nor count toward the mission.
  EXPECT_EQ(UpgradeItemsPopup::countUpgradeByAds, 0);
  EXPECT_EQ(GameData::GetMissionProgress(EMission::WatchAds), 0);
  EXPECT_TRUE(popup->isShowed);
}

TEST_F(UpgradePopupTest, ThreeAdUpgradesAMatchThenANewMatchOffersThreeAgain) {
  StartAds();
  // Performs one full ad upgrade. It returns false if the button is not offered or no ad is ready;
  // otherwise it presses and waits up to ten seconds for the menu to close, which is the sign that
  // the reward has been handled.
  auto adUpgrade = [&](BaseItem* item) {
    UpgradeItemsPopup* popup = OpenUpgrade(item);
    if (!popup || !Active(popup->m_AdsBtn) || !popup->m_UpgradeBtnAds->IsInteractable()) return false;
    if (!RewardedReady()) return false;
    Press(popup->m_UpgradeBtnAds->gameObject());
    return engine::World::Get().StepUntil([&] { return !popup->isShowed; }, 10, kDt);
  };
  BaseItem* door = RoomDoor();
  BaseItem* bed = Bed();
  const int doorLevel = door->level;
  WatchGold();
  // The door and the bed share the three.
  ASSERT_TRUE(adUpgrade(door));
  ASSERT_TRUE(adUpgrade(door));
  ASSERT_TRUE(adUpgrade(bed));
  EXPECT_EQ(door->level, doorLevel + 2);
  EXPECT_EQ(bed->level, 2);
  EXPECT_EQ(UpgradeItemsPopup::countUpgradeByAds, 3);
  EXPECT_EQ(GameData::GetMissionProgress(EMission::WatchAds), 3);
  EXPECT_EQ(GoldSpent(), 0) << "free";
  // Counted from the network's own list, so an upgrade granted without a watched ad would show up
  // as a difference.
  int rewarded = 0;
  for (const auto& show : network->Shows())
    if (show.format == engine::AdFormat::Rewarded && show.rewardSent) ++rewarded;
  EXPECT_EQ(rewarded, 3) << "each one watched on the network";

  UpgradeItemsPopup* popup = OpenUpgrade(door);
  EXPECT_FALSE(Active(popup->m_Panel2)) << "no fourth";
  EXPECT_FALSE(Active(popup->m_AdsBtn));
  popup->Hide(nullptr, false);

  gc->BackToMenu(false);
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 3));
  StepSeconds(4);
  // The room must be claimed again, because the old one belonged to the match just left. From here
  // on the earlier door and bed pointers are not used.
  home = ClaimWithFunds(0, 0, 0);
  EXPECT_EQ(UpgradeItemsPopup::countUpgradeByAds, 0);
  popup = OpenUpgrade(RoomDoor());
  EXPECT_TRUE(Active(popup->m_Panel2));
  EXPECT_TRUE(Active(popup->m_AdsBtn));
}

TEST_F(UpgradePopupTest, AtTheMaximumNothingIsLeftToBuy) {
  // The room's door: only its own panel.
  BaseItem* door = RoomDoor();
  // With 0 and 0 passed as the cost, the loop reaches the top level whatever the totals are.
  gc->SelectTile(TileOf(door));
  while (!door->isMaxLevel) gc->UpgradeCurrentSelect(0, 0);
  SetTotals(1000000, 1000000);
  UpgradeItemsPopup* popup = OpenUpgrade(door);
  EXPECT_TRUE(Active(popup->m_Panel1));
  EXPECT_FALSE(Active(popup->m_Panel2));
  // The totals are ample, so a missing button here means that the level is at its maximum and not
  // that funds are short.
  EXPECT_FALSE(Active(popup->m_UpgradeBtn));
  popup->Hide(nullptr, false);

  // A built item: only the sale, and no upgrade at the price of whatever was shown before.
  BaseItem* solar = Build(home, TileState::Solar_Generator);
  gc->SelectTile(TileOf(solar));
  while (!solar->isMaxLevel) gc->UpgradeCurrentSelect(0, 0);
  const int level = solar->level;
  popup = OpenUpgrade(solar);
  EXPECT_FALSE(Active(popup->m_Panel1));
  EXPECT_TRUE(Active(popup->m_Panel2));
  EXPECT_TRUE(Active(popup->m_SellBtn));
  EXPECT_FALSE(Active(popup->m_UpgradeBtn));
  // Runs the menu's reaction to a changed total, which must not enable the hidden button again.
  gc->AddCoin(1);
  EXPECT_FALSE(popup->m_UpgradeBtn->interactable());
  // This goes past the button, so the method itself has to refuse at the maximum level.
  popup->Upgrade();  // even when reached by code
  EXPECT_EQ(solar->level, level);
}

TEST_F(UpgradePopupTest, TheHandShowsInTheFirstMatchOrWhereTheHintLeftIt) {
  BaseItem* bed = Bed();
  struct Case {
    int doneTut;
    bool hint, affordable, hand;
  };
  // The hand shows when the tutorial is not done, or when a hint was asked for and the upgrade is
  // affordable. The last case has the hint but no gold, so there is no hand.
  for (const Case& c : {Case{0, false, false, true}, Case{1, false, true, false}, Case{1, true, true, true},
                        Case{1, true, false, false}}) {
    SCOPED_TRACE(testing::Message() << "done " << c.doneTut << " hint " << c.hint << " affordable " << c.affordable);
    records::SetInt("check_done_tut", c.doneTut);
    SetTotals(c.affordable ? bed->price : 0, 0);
    // The button's state from the last opening is what the hint is checked against.
    OpenUpgrade(bed)->Hide(nullptr, false);
    if (c.hint) UpgradeItemsPopup::ShowHintHand();
    UpgradeItemsPopup* popup = OpenUpgrade(bed);
    EXPECT_EQ(Active(popup->handTut), c.hand);
    popup->Hide(nullptr, false);
    // Hiding the menu clears the hint, so it lasts for one opening and does not leak into the next
    // case.
    EXPECT_FALSE(popup->isShowTutOther);
  }
}

TEST_F(UpgradePopupTest, AHintOrTutorialHandBeforeTheMenuExistsMakesItClosed) {
  // Guards the premise: nothing has created the popup manager yet, so the call below has to build
  // it and the menu.
  ASSERT_EQ(PopupManager::Existing(), nullptr);
  UpgradeItemsPopup::ShowTutHand();
  UpgradeItemsPopup* popup = UpgradeItemsPopup::Get();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->isShowed);
  EXPECT_TRUE(popup->handTut->activeSelf());
  EXPECT_FALSE(popup->isShowTutOther) << "the tutorial hand is not a hint";
  UpgradeItemsPopup::ShowHintHand();
  EXPECT_TRUE(popup->isShowTutOther);
  // The resident menu is the same object, so the second call reused it instead of making another.
  EXPECT_EQ(PopupManager::Existing()->Resident<UpgradeItemsPopup>(), popup);
}

TEST_F(UpgradePopupTest, ADestroyedItemClosesOnlyAnOpenUpgradeMenu) {
  BaseItem* gun = Build(home, TileState::Gun);
  ASSERT_NE(gun, nullptr);
  // The upgrade menu must exist for this test to mean anything: a handler that did not check
  // whether it is open would clear the selection and the popup flag that now belong to the build
  // menu.
  UpgradeItemsPopup::Get();  // made, closed
  Tile* empty = FirstEmpty(home);
  // Opened last, so the flag and the selected tile are the build menu's when the item is
  // destroyed.
  BuildItemsPopup* build = OpenBuild(empty);
  home->DestroyRandomItem();
  EXPECT_TRUE(build->isShowed);
  EXPECT_TRUE(gc->isShowPopup) << "the build menu's tap block holds";
  EXPECT_EQ(gc->currentTileSelect, empty);
}

TEST_F(UpgradePopupTest, ADestroyedItemClosesItsOpenUpgradeMenu) {
  BaseItem* gun = Build(home, TileState::Gun);
  ASSERT_NE(gun, nullptr);
  UpgradeItemsPopup* menu = OpenUpgrade(gun);
  ASSERT_TRUE(menu && menu->isShowed);
  home->DestroyRandomItem();  // the gun is the one built item: bed and door are never drawn
  // The item has left its tile, so a menu still open would offer to upgrade something no longer in
  // the room.
  EXPECT_EQ(TileOf(gun), nullptr);
  EXPECT_FALSE(menu->isShowed);
}

}  // namespace
