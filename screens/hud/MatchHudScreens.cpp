// The screens' side of what the match asks of its HUD.
#include "engine/core/world.h"
#include "foundation/framework/PopupManager.h"
#include "gameplay/match/MatchHud.h"
#include "screens/hud/BuildItemsPopup.h"
#include "screens/hud/CountDownGenBoss.h"
#include "screens/hud/MatchScreens.h"
#include "screens/hud/ShowAdsIngame.h"
#include "screens/hud/UpgradeItemsPopup.h"

namespace {

class ScreensHud final : public MatchHud {
 public:
  void ShowMainScreen() override { MainScreen::Show(); }
  void CheckEnergyInfo() override { MainScreen::CheckEnergyInfo(); }

  void AddInGameParts(engine::GameObject& ui) override {
    ui.AddComponent<CountDownGenBoss>();
    ui.AddComponent<ShowAdsIngame>()->setEnabled(false);
  }
  void SetInGameAdsGuard(bool on) override {
    if (auto* guard = engine::FindObjectOfType<ShowAdsIngame>()) guard->setEnabled(on);
  }
  void StartBossCountdown() override {
    if (auto* cd = engine::FindObjectOfType<CountDownGenBoss>()) cd->StartTime();
  }
  void UpdateEnemies(int value, bool isInit) override { UIInGame::UpdateEnemies(value, isInit); }
  void ShowDefaultItem() override { UIInGame::ShowDefaultItem(); }
  void TutBooster(int step) override { UIInGame::TutBooster(step); }
  void ShowNotiTxt() override { UIInGame::ShowNotiTxt(); }
  void PlaySunFx() override { UIInGame::PlaySunFx(); }
  void SetBossNoti(const std::string& text) override { NotiBossAction::SetNoti(text); }
  void ShowNoti(const std::string& text) override { PopupNoti::ShowNoti(text); }

  void ShowWin() override { WinScreen::Show(); }
  void ShowLose() override { LoseScreen::Show(); }
  void ShowRepairDoorPopup() override { RepairDoorPopup::Show(); }
  void ShowReceivePopup() override { ReceivePopup::Show(); }
  void HideCurrentPopup() override { PopupStack::HideCurrent(); }

  void OpenBuildMenu() override {
    if (BuildItemsPopup* popup = BuildItemsPopup::Get()) {
      popup->FillData();
      PopupManager::Instance()->showPopup<BuildItemsPopup>();
    }
  }
  void OpenUpgradeMenu(BaseItem* item) override {
    if (UpgradeItemsPopup* popup = UpgradeItemsPopup::Get()) {
      PopupManager::Instance()->showPopup<UpgradeItemsPopup>();
      popup->ShowInfo(item);
    }
  }
  void HideUpgradeMenuIfShown() override { UpgradeItemsPopup::HideIfShown(); }
  void ShowBuildTutHand() override { BuildItemsPopup::ShowTutHand(); }
  void ShowBuildHintHand(engine::Vec2 anchoredPos) override { BuildItemsPopup::ShowHintHand(anchoredPos); }
  void ShowUpgradeTutHand() override { UpgradeItemsPopup::ShowTutHand(); }
  void ShowUpgradeHintHand() override { UpgradeItemsPopup::ShowHintHand(); }
  void ResetUpgradesByAds() override { UpgradeItemsPopup::countUpgradeByAds = 0; }
};

}  // namespace

namespace match_screens {
void InstallHud() {
  static ScreensHud hud;
  MatchHud::Install(&hud);
}
}  // namespace match_screens
