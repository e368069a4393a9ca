/*
 * Checks screens and popups that a controller looks up by enum name in a list, a bar of resource
 * balances, and a button that hooks up its own click. Each test builds its objects by hand and
 * fills in their public fields first, then calls the controller or Initialize and reads the
 * resulting active flags, texts or click count.
 */
#include "foundation/data/GameRes.h"
#include "foundation/framework/LegacyRegistries.h"
#include "framework_test_support.h"

using namespace engine;

namespace {

class LegacyTest : public FrameworkTest {};

TEST_F(LegacyTest, ActiveScreenShowsItsNameAndHidesTheOthers) {
  auto* ui = GameObject::Create("ui")->AddComponent<UIController>();
  auto* menu = GameObject::Create("menu")->AddComponent<ScreenBase>();
  auto* game = GameObject::Create("game")->AddComponent<ScreenBase>();
  // Only this one is named; menu keeps the default name, and the MainMenu call further down relies
  // on that to find it.
  game->screenName = EScreen::InGame;
  ui->screens = {menu, game};
  // The list has to be filled before this frame, after which both screens are expected to be
  // hidden.
  Step();
  EXPECT_FALSE(menu->gameObject()->activeSelf()) << "all screens start hidden";
  ui->ActiveScreen(EScreen::InGame, true, true);
  EXPECT_TRUE(game->gameObject()->activeSelf());
  EXPECT_EQ(ui->GetScreen<ScreenBase>(EScreen::InGame), game);
  ui->ActiveScreen(EScreen::MainMenu, false, true);
  EXPECT_TRUE(game->gameObject()->activeSelf()) << "without hideAll the others stay";
  EXPECT_TRUE(menu->gameObject()->activeSelf());

  auto* popups = GameObject::Create("popups")->AddComponent<PopupController>();
  auto* spin = GameObject::Create("spin")->AddComponent<PopupBase>();
  spin->popupName = EPopup::Spin;
  popups->listPopup = {spin};
  popups->ClosePopup(EPopup::Spin);
  EXPECT_FALSE(spin->gameObject()->activeSelf());
  EXPECT_EQ(popups->ShowPopup<PopupBase>(EPopup::Spin), spin);
  EXPECT_TRUE(spin->gameObject()->activeSelf());
}

TEST_F(LegacyTest, TopScreenShowsTheThreeBalances) {
  GameRes::AddRes(RES_type::GEM, 120);
  GameRes::AddRes(RES_type::ENERGY, 5);
  GameRes::AddRes(RES_type::TICKET, 3);
  GameObject* c = ui::CreateCanvas("c")->gameObject();
  auto* top = GameObject::Create("top", c)->AddComponent<TopScreen>();
  top->gemText = ui::CreateText("gem", c, "");
  top->energyText = ui::CreateText("energy", c, "");
  top->ticketText = ui::CreateText("ticket", c, "");
  // Labels and balances must be in place by now, as the texts are read straight after this call
  // with no frame in between.
  top->Initialize();
  // Compared with the stored balance rather than with 120, so a starting balance other than zero
  // does not break the test.
  EXPECT_EQ(top->gemText->text(), std::to_string(GameRes::getRes(RES_type::GEM)));
  EXPECT_EQ(top->energyText->text(), std::to_string(GameRes::getRes(RES_type::ENERGY)));
  EXPECT_EQ(top->ticketText->text(), std::to_string(GameRes::getRes(RES_type::TICKET)));
}

TEST_F(LegacyTest, ButtonBaseWiresItsClickOnce) {
  struct Counted : ButtonBase {
    int clicks = 0;
    void OnClick() override {
      ButtonBase::OnClick();
      ++clicks;
    }
  };
  ui::Button* b = ui::CreateButton("b", ui::CreateCanvas("c")->gameObject(), {100, 100});
  auto* counted = b->gameObject()->AddComponent<Counted>();
  counted->Initialize();
  // Called twice on purpose: if each call added a listener, the single click below would count as
  // 2.
  counted->Initialize();
  EXPECT_TRUE(ui::UiQuery::Click("c/b"));
  EXPECT_EQ(counted->clicks, 1);
}

}  // namespace
