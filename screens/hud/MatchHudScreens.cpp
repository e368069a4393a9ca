// The screens' side of what the match asks of its HUD.
#include "engine/core/world.h"
#include "foundation/framework/PopupManager.h"
#include "gameplay/match/MatchHud.h"
#include "screens/hud/BuildItemsPopup.h"
#include "screens/hud/CountDownGenBoss.h"
#include "screens/hud/HudCounters.h"
#include "screens/hud/MatchPopups.h"
#include "screens/hud/ReceivePopup.h"
#include "screens/hud/RepairDoorPopup.h"
#include "screens/hud/MatchScreens.h"
#include "screens/hud/ShowAdsIngame.h"
#include "screens/hud/UIInGame.h"
#include "screens/hud/UpgradeItemsPopup.h"
#include "screens/menu/MainScreen.h"
#include "screens/results/ResultScreens.h"

namespace {

using match_screens::RoadScreens;

// The match screen, when the road's screens are in and it exists.
UIInGame* Screen() { return RoadScreens() ? UIInGame::CheckInstance() : nullptr; }

// Holds no state. Most requests test the road switch anew on each call, so flipping it takes
// effect at once, and a request whose screen is absent is dropped instead of queued.
class ScreensHud final : public MatchHud {
 public:
  void ShowMainScreen() override {
    // The switch is tested first, so a match alone never even asks for the main screen instance.
    if (RoadScreens())
      if (MainScreen* m = MainScreen::Instance()) m->Show();
  }
  void CheckEnergyInfo() override {
    if (RoadScreens())
      if (MainScreen* m = MainScreen::CheckInstance()) m->CheckEnergyInfo();
  }

  void AddInGameParts(engine::GameObject& ui) override {
    ui.AddComponent<CountDownGenBoss>();
    // Starts disabled. SetInGameAdsGuard turns it on and off later, so adding the parts to the HUD
    // does not start it.
    ui.AddComponent<ShowAdsIngame>()->setEnabled(false);
  }
  void SetInGameAdsGuard(bool on) override {
    if (auto* guard = engine::FindObjectOfType<ShowAdsIngame>()) guard->setEnabled(on);
  }
  void StartBossCountdown() override {
    // The countdown is looked up in the world, not through Screen(), so it starts wherever
    // AddInGameParts put it, even with the road's screens off.
    if (auto* cd = engine::FindObjectOfType<CountDownGenBoss>()) cd->StartTime();
  }
  void UpdateEnemies(int value, bool isInit) override {
    if (UIInGame* ui = Screen()) ui->UpdateEnemies(value, isInit);
  }
  void ShowDefaultItem() override {
    if (UIInGame* ui = Screen()) ui->ShowDefaultItem();
  }
  void TutBooster(int step) override {
    if (UIInGame* ui = Screen()) ui->TutBooster(step);
  }
  void ShowNotiTxt() override {
    if (UIInGame* ui = Screen()) ui->ShowNotiTxt();
  }
  // The sun effect over the screen comes with the HUD's effects; until then a no-op.
  void PlaySunFx() override {}
  void SetBossNoti(const std::string& text) override {
    // The notice line is a separate object that the screen may lack, so both pointers are tested
    // before the text is set.
    if (UIInGame* ui = Screen(); ui && ui->noti) ui->noti->SetNoti(text);
  }
  void ShowNoti(const std::string& text) override { PopupNoti::ShowNoti(PopupNoti::Type::None, false, text); }

  void ShowWin() override {
    if (RoadScreens())
      if (WinScreen* w = WinScreen::Instance()) w->Show();
  }
  void ShowLose() override {
    if (RoadScreens())
      if (LoseScreen* l = LoseScreen::Instance()) l->Show();
  }
  // The match-pausing popups open only over the road's match screen; a match alone
  // plays on.
  void ShowRepairDoorPopup() override {
    if (!Screen()) return;
    // Registering comes before Manager(), because that call may create the manager, and new
    // managers take their popups from the registered list. Repeated calls are harmless: the
    // template and the list entry are added only when absent.
    RepairDoorPopup::RegisterTemplate();
    if (PopupManager* pm = match_popups::Manager()) pm->showPopup<RepairDoorPopup>();
  }
  void ShowReceivePopup() override {
    // The same guard as for the door repair: without the match screen no popup opens, so nothing
    // marks the match as interrupted.
    if (!Screen()) return;
    ReceivePopup::RegisterTemplate();
    if (PopupManager* pm = match_popups::Manager()) pm->showPopup<ReceivePopup>();
  }
  void HideCurrentPopup() override { PopupStack::HideCurrent(); }

  void OpenBuildMenu() override {
    if (BuildItemsPopup* popup = BuildItemsPopup::Get()) {
      // The menu is filled before it is shown, so it opens with current data.
      popup->FillData();
      PopupManager::Instance()->showPopup<BuildItemsPopup>();
    }
  }
  void OpenUpgradeMenu(BaseItem* item) override {
    if (UpgradeItemsPopup* popup = UpgradeItemsPopup::Get()) {
      PopupManager::Instance()->showPopup<UpgradeItemsPopup>();
      // Here the order is the reverse of the build menu: the popup is shown first and the item's
      // details are written last, over whatever showing has set.
      popup->ShowInfo(item);
    }
  }
  void HideUpgradeMenuIfShown() override { UpgradeItemsPopup::HideIfShown(); }
  void ShowBuildTutHand() override { BuildItemsPopup::ShowTutHand(); }
  void ShowBuildHintHand(engine::Vec2 anchoredPos) override { BuildItemsPopup::ShowHintHand(anchoredPos); }
  void ShowUpgradeTutHand() override { UpgradeItemsPopup::ShowTutHand(); }
  void ShowUpgradeHintHand() override { UpgradeItemsPopup::ShowHintHand(); }
  // The counter is static, so it outlives the popup and the match and has to be zeroed explicitly.
  void ResetUpgradesByAds() override { UpgradeItemsPopup::countUpgradeByAds = 0; }
};

}  // namespace

namespace match_screens {
MatchHud& Hud() {
  // Built on the first call and kept until the program ends, so the pointer that InstallHud hands
  // over stays valid for each match.
  static ScreensHud hud;
  return hud;
}

void InstallHud() { MatchHud::Install(&Hud()); }
}  // namespace match_screens
