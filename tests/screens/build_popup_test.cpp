/*
 * Opens the build menu on an empty tile of the home room and checks what its cards, tabs and
 * tutorial hand show. The cards are filled from the match's item table, the gold and energy totals
 * and the stored tutorial steps, so a test sets these before it opens the menu. While the menu is
 * open, its buttons follow changes to the totals. Closing it releases the selected tile and the
 * tap block, and the last test follows a whole purchase from the tap to the placed item.
 */
#include <array>
#include <optional>

#include "screens/popups_fixture.h"

namespace {

using TileState = GameEnum::TileState;

class BuildPopupTest : public PopupsTest {
 protected:
  // The item table of this match, as a copy the test may change.
  std::vector<ItemStat>& Rows() {
    // Each call copies the current table, earlier edits included, and puts the copy in place. A
    // reference from an earlier call may then dangle, since its table can be freed here.
    auto copy = std::make_shared<DataItemSO>(*gc->dataItem);
    gc->dataItem = copy;
    return copy->itemsStat;
  }
  static std::string Localized(TileState t) {
    // Builds the text key from the enum name without underscores: Summons_Engine becomes
    // "SummonsEngineName".
    std::string key = EnumName(t);
    std::erase(key, '_');
    return MutilLanguage::getStringWithKey(key + "Name");
  }
};

TEST_F(BuildPopupTest, PagesShowFourRowsEachAndNeverTheRoomsOwnKinds) {
  struct Case {
    size_t rows;
    int page;
    std::array<int, 4> shown;  // row per card, -1 hidden
  };
  // Kept by value, because Rows() replaces the table that this would otherwise refer to.
  const std::vector<ItemStat> shipped = gc->dataItem->itemsStat;
  ASSERT_EQ(shipped.size(), 20u);
  ASSERT_EQ(shipped[3].tileState, TileState::Summons_Engine);
  // Page p starts at row 4p. A room's own kind leaves its card hidden and later rows do not move
  // up: row 3 is Summons_Engine, so page 0 shows 0, 1, 2 and a gap, and page 1 still starts at row
  // 4. Cards past the last row are hidden too, as with rows 10 and 11 of a ten-row table.
  for (const Case& c : {Case{10, 0, {0, 1, 2, -1}}, Case{10, 1, {4, 5, 6, 7}}, Case{10, 2, {8, 9, -1, -1}},
                        Case{10, 3, {-1, -1, -1, -1}}, Case{20, 3, {12, 13, 14, -1}}, Case{20, 4, {16, 17, 18, -1}}}) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, page " << c.page);
    Rows().assign(shipped.begin(), shipped.begin() + static_cast<long>(c.rows));
    BuildItemsPopup* popup = OpenBuild(FirstEmpty(home));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isShowed);
    Press(popup->buildTabs[static_cast<size_t>(c.page)]->btnTab->gameObject());
    for (size_t i = 0; i < 4; ++i) {
      UIItemBuild* card = popup->m_UIItemsBuild[i];
      ASSERT_EQ(Active(card), c.shown[i] >= 0) << "card " << i;
      if (c.shown[i] < 0) continue;
      TileState kind = shipped[static_cast<size_t>(c.shown[i])].tileState;
      EXPECT_EQ(card->m_NameItem, kind) << "card " << i;
      EXPECT_EQ(card->nameItem->text(), Localized(kind));
      EXPECT_FALSE(card->nameItem->text().empty());
    }
    // Checks every tab, so a tab left lit from an earlier page fails as well.
    for (size_t t = 0; t < popup->buildTabs.size(); ++t)
      EXPECT_EQ(popup->buildTabs[t]->objOn->activeSelf(), static_cast<int>(t) == c.page) << "tab " << t;
    popup->ClosePopup();
  }
}

TEST_F(BuildPopupTest, AnEnergyCardShowsItsEnergyAndFollowsTheTotalsWhileOpen) {
  auto& rows = Rows();
  // A price of zero with an energy cost makes this an energy card, with the energy icon and amount
  // in place of the gold ones.
  rows[0].price = 0;
  rows[0].energy = 30;
  SetTotals(1000, 29);
  BuildItemsPopup* popup = OpenBuild(FirstEmpty(home));
  UIItemBuild* energyCard = popup->m_UIItemsBuild[0];
  UIItemBuild* goldCard = popup->m_UIItemsBuild[1];  // the solar generator, 200 gold
  EXPECT_EQ(energyCard->iconGoldDiamond->sprite(), energyCard->iconDiamond);
  EXPECT_EQ(energyCard->priceTxt->text(), "30");
  EXPECT_EQ(energyCard->price, 0);
  EXPECT_EQ(energyCard->energy, 30);
  EXPECT_EQ(goldCard->iconGoldDiamond->sprite(), goldCard->iconGold);
  EXPECT_EQ(goldCard->priceTxt->text(), "200");
  EXPECT_EQ(goldCard->energy, 0);

  EXPECT_FALSE(energyCard->m_BuildBtn->interactable());
  EXPECT_TRUE(goldCard->m_BuildBtn->interactable());
  // AddDiamond changes the energy total: 29 + 1 meets the cost of 30 exactly. The button changes
  // without the menu being opened again.
  gc->AddDiamond(1);
  EXPECT_TRUE(energyCard->m_BuildBtn->interactable()) << "30 energy is enough";
  // 1000 - 801 leaves 199, one short of the price of 200.
  gc->AddCoin(-801);
  EXPECT_FALSE(goldCard->m_BuildBtn->interactable()) << "199 gold is not";
  gc->AddDiamond(-1);
  EXPECT_FALSE(energyCard->m_BuildBtn->interactable());
}

TEST_F(BuildPopupTest, ACardAtItsBuildLimitStaysDisabled) {
  Rows()[0].numMax = 2;  // guns
  struct Case {
    int built;
    const char* count;
    bool enabled;
  };
  for (const Case& c : {Case{1, "1/2", true}, Case{2, "2/2", false}}) {
    // The second case builds on the first: one gun is already there, so the loop adds only one
    // more.
    SCOPED_TRACE(c.count);
    while (gc->dataItemState.GetNumBuild(TileState::Gun) < c.built) ASSERT_NE(Build(home, TileState::Gun), nullptr);
    // With plenty of both currencies, only the build limit can disable the card.
    SetTotals(100000, 100000);
    BuildItemsPopup* popup = OpenBuild(FirstEmpty(home));
    UIItemBuild* card = popup->m_UIItemsBuild[0];
    EXPECT_TRUE(Active(card->countBuildTxt));
    EXPECT_EQ(card->countBuildTxt->text(), c.count);
    EXPECT_EQ(card->isMaxBuild, !c.enabled);
    // A change of the totals makes the cards check their cost again, and that check must not
    // enable a card at its limit.
    gc->AddCoin(5);
    EXPECT_EQ(card->m_BuildBtn->interactable(), c.enabled);
    EXPECT_FALSE(Active(popup->m_UIItemsBuild[1]->countBuildTxt)) << "the solar generator has no limit";
    popup->ClosePopup();
  }
}

TEST_F(BuildPopupTest, TheHandFollowsTheFirstUnfinishedBuildStep) {
  struct Case {
    int done, solar, repair, bts, coin, energy;
    std::optional<engine::Vec2> hand;
  };
  // The first unfinished step decides, and the hand shows only when that step can be paid. Solar
  // needs 200 gold, so 199 hides the hand and 200 shows it. The next two steps need 64 energy, so
  // 63 hides it. The very first step shows the hand even with nothing to spend.
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0, engine::Vec2{-325, -315}},
      {1, 0, 0, 0, 199, 100, std::nullopt},
      {1, 0, 0, 0, 200, 0, engine::Vec2{-35, -315}},
      {1, 1, 0, 0, 1000, 63, std::nullopt},
      {1, 1, 0, 0, 0, 64, engine::Vec2{225, -315}},
      {1, 1, 1, 0, 0, 63, std::nullopt},
      {1, 1, 1, 0, 0, 64, engine::Vec2{0, 450}},
      {1, 1, 1, 1, 1000, 1000, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.done << c.solar << c.repair << c.bts << " gold " << c.coin << " energy "
                                    << c.energy);
    // The steps and totals must be stored before the menu opens, since the hand is checked right
    // after opening.
    records::SetInt("check_done_tut", c.done);
    records::SetInt("check_tut_build_solar", c.solar);
    records::SetInt("check_tut_build_repair", c.repair);
    records::SetInt("check_tut_build_bts", c.bts);
    SetTotals(c.coin, c.energy);
    BuildItemsPopup* popup = OpenBuild(FirstEmpty(home));
    ASSERT_EQ(Active(popup->handTut), c.hand.has_value());
    if (c.hand) {
      EXPECT_FLOAT_EQ(popup->handTut->anchoredPosition().x, c.hand->x);
      EXPECT_FLOAT_EQ(popup->handTut->anchoredPosition().y, c.hand->y);
    }
    popup->ClosePopup();
  }
}

TEST_F(BuildPopupTest, TheThirdPagePointsAtItsFirstCardUntilThatStepIsDone) {
  records::SetInt("check_tut_build_bts", 0);
  for (int energy : {64, 63}) {
    SetTotals(0, energy);
    BuildItemsPopup* popup = OpenBuild(FirstEmpty(home));
    // Pages count from 0, so this is the third page. It is filled directly, without a press on its
    // tab.
    popup->FillDataBtn(2);
    EXPECT_EQ(Active(popup->handTut), energy >= 64);
    if (energy >= 64) {
      EXPECT_FLOAT_EQ(popup->handTut->anchoredPosition().x, -425);
    }
    popup->ClosePopup();
  }
}

TEST_F(BuildPopupTest, AHintPlacedBeforeTheMenuExistsKeepsItsHandUntilTheMenuCloses) {
  ASSERT_EQ(PopupManager::Existing(), nullptr) << "nothing has made the popups yet";
  // A static call, so it can come before any popup exists. It makes the menu closed and marks the
  // hand as placed from outside.
  BuildItemsPopup::ShowHintHand({-325, -315});
  BuildItemsPopup* popup = BuildItemsPopup::Get();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->isShowed) << "made closed";
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  EXPECT_TRUE(popup->isShowTutOther);
  EXPECT_EQ(OpenBuild(FirstEmpty(home)), popup) << "one instance";
  EXPECT_TRUE(Active(popup->handTut)) << "every step is done, but the hint placed the hand";
  EXPECT_FLOAT_EQ(popup->handTut->anchoredPosition().x, -325);
  // Closing ends the hint. On the next opening the stored steps decide again, and as all are done
  // the hand stays hidden.
  popup->ClosePopup();
  EXPECT_FALSE(popup->isShowTutOther);
  OpenBuild(FirstEmpty(home));
  EXPECT_FALSE(Active(popup->handTut));
}

TEST_F(BuildPopupTest, EveryWayOutReleasesTheSelectionAndTheTapBlock) {
  enum class Way { CloseButton, BesideThePanel, Code };
  for (Way way : {Way::CloseButton, Way::BesideThePanel, Way::Code}) {
    SCOPED_TRACE(static_cast<int>(way));
    Tile* tile = FirstEmpty(home);
    BuildItemsPopup* popup = OpenBuild(tile);
    // Sets isShowTutOther, so that its release on the way out can be seen.
    BuildItemsPopup::ShowHintHand({0, 0});
    ASSERT_TRUE(popup->isShowed);
    EXPECT_TRUE(gc->isShowPopup);
    EXPECT_EQ(gc->currentTileSelect, tile);
    // Drops the sounds made by opening, so the count below covers only the way out.
    engine::Audio::Recorder()->Clear();
    if (way == Way::CloseButton) {
      Press(popup->m_CloseBtn->gameObject());
    } else if (way == Way::BesideThePanel) {
      // Above the panel, at the top of the screen.
      engine::Vec2 top{static_cast<float>(engine::Screen::width()) / 2, static_cast<float>(engine::Screen::height()) - 20};
      int64_t f = engine::Time::frameCount();
      // Press and release fall on two different frames after the present one. The three steps that
      // follow cover both.
      engine::Input::Script().At(f + 1).PointerDown(top).At(f + 2).PointerUp(top);
      Step(3);
    } else {
      PopupManager::Existing()->hidePopup<BuildItemsPopup>();
    }
    EXPECT_FALSE(popup->isShowed);
    EXPECT_FALSE(gc->isShowPopup);
    EXPECT_EQ(gc->currentTileSelect, nullptr);
    EXPECT_FALSE(popup->isShowTutOther);
    if (way != Way::Code) {
      EXPECT_EQ(engine::Audio::Recorder()->CountOneShots("ClickSound"), 1);
    }
  }
}

TEST_F(BuildPopupTest, ACostButtonOfTheSceneFollowsTheTotals) {
  engine::GameObject* go = engine::GameObject::Create("Buy");
  go->AddComponent<engine::ui::Image>();
  go->AddComponent<engine::ui::Button>();
  auto* ctrl = go->AddComponent<BuyItemsCtrl>();
  ctrl->gold = 50;
  ctrl->energy = 10;
  // The controller picks up the button beside it as it is added, so the Button component must
  // already be there.
  ASSERT_EQ(ctrl->m_BuildBtn, go->GetComponent<engine::ui::Button>());
  EXPECT_FALSE(ctrl->m_BuildBtn->interactable());
  // Both costs must be met, and exact amounts are enough. One gold less disables the button again.
  SetTotals(50, 10);
  EXPECT_TRUE(ctrl->m_BuildBtn->interactable());
  gc->AddCoin(-1);
  EXPECT_FALSE(ctrl->m_BuildBtn->interactable());
  // The object is gone after the next step. The AddCoin after that would reach a dead component if
  // its subscription had survived.
  engine::Destroy(go);
  Step();
  gc->AddCoin(1);  // no subscriber left behind
}

// The player's path: in bed, a tap on an empty tile of the room, a press on a card.
TEST_F(BuildPopupTest, ATapOnATileAndAPressOnACardBuildsTheItemForItsPrice) {
  ASSERT_TRUE(gc->isWorking);
  SetTotals(100, 0);
  Tile* tile = FirstEmpty(home);
  PressTile(tile);
  PopupManager* pm = PopupManager::Existing();
  ASSERT_TRUE(pm && pm->Resident<BuildItemsPopup>());
  BuildItemsPopup* popup = pm->Resident<BuildItemsPopup>();
  ASSERT_TRUE(popup->isShowed);
  EXPECT_EQ(gc->currentTileSelect, tile);
  UIItemBuild* gunCard = popup->m_UIItemsBuild[0];
  ASSERT_EQ(gunCard->m_NameItem, TileState::Gun);
  ASSERT_TRUE(gunCard->m_BuildBtn->IsInteractable());
  StepSeconds(0.5f);
  engine::Audio::Recorder()->Clear();
  // Watching starts after the totals are set, so only the purchase itself counts as spending.
  WatchGold();
  Press(gunCard->m_BuildBtn->gameObject());
  ASSERT_NE(tile->GetHoldItem(), nullptr);
  EXPECT_EQ(tile->GetHoldItem()->typeItem, TileState::Gun);
  EXPECT_EQ(GoldSpent(), 20) << "the gun's price, once";
  EXPECT_EQ(gc->dataItemState.GetNumBuild(TileState::Gun), 1);
  EXPECT_FALSE(popup->isShowed);
  EXPECT_FALSE(gc->isShowPopup);
  EXPECT_EQ(gc->currentTileSelect, nullptr);
  EXPECT_EQ(engine::Audio::Recorder()->CountOneShots("ui_buy"), 1);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
