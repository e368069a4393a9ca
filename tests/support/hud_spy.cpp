/*
 * Sits between the match and the HUD that Behind() returns: a call is noted in the one shared
 * record where a test may want it, then passed on with the same arguments. The note comes before
 * the forwarding, so it is already there while the HUD behind does its work. Install() puts this
 * layer in place, and Reset() gives a test a fresh start.
 */
#include "hud_spy.h"

#include "gameplay/match/MatchHud.h"

namespace hud_spy {
namespace {

class RecordingHud final : public MatchHud {
 public:
  void ShowMainScreen() override {
    ++Record().menuShows;
    Behind().ShowMainScreen();
  }
  void CheckEnergyInfo() override {
    ++Record().energyChecks;
    Behind().CheckEnergyInfo();
  }
  void AddInGameParts(engine::GameObject& ui) override { Behind().AddInGameParts(ui); }
  void SetInGameAdsGuard(bool on) override {
    Record().adsGuard = on ? 1 : 0;
    Behind().SetInGameAdsGuard(on);
  }
  void StartBossCountdown() override { Behind().StartBossCountdown(); }
  void UpdateEnemies(int value, bool isInit) override {
    HudRecord& r = Record();
    // An initial call sets the total and puts the kill text back to zero; other calls change the
    // kill text alone. UpdateEnemies(12, true) gives "0" and "/12", then UpdateEnemies(3, false)
    // gives "3" and still "/12".
    if (isInit) {
      r.killText = "0";
      r.totalText = "/" + std::to_string(value);
    } else {
      r.killText = std::to_string(value);
    }
    Behind().UpdateEnemies(value, isInit);
  }
  void ShowDefaultItem() override {
    Record().boosterBarShown = true;
    Behind().ShowDefaultItem();
  }
  void TutBooster(int step) override {
    Record().lastTutBooster = step;
    Behind().TutBooster(step);
  }
  void ShowNotiTxt() override {
    ++Record().notiShows;
    Behind().ShowNotiTxt();
  }
  void PlaySunFx() override {
    ++Record().sunFxPlays;
    Behind().PlaySunFx();
  }
  void SetBossNoti(const std::string& text) override {
    HudRecord& r = Record();
    ++r.bossNotiShows;
    r.lastBossNoti = text;
    Behind().SetBossNoti(text);
  }
  void ShowNoti(const std::string& text) override {
    HudRecord& r = Record();
    // Counts the request itself, whatever the HUD behind makes of it; notices are counted apart
    // from this.
    ++r.notiRequests;
    r.lastNotiRequest = text;
    Behind().ShowNoti(text);
  }
  void ShowWin() override {
    ++Record().winShows;
    Behind().ShowWin();
  }
  void ShowLose() override {
    ++Record().loseShows;
    Behind().ShowLose();
  }
  void ShowRepairDoorPopup() override {
    ++Record().repairDoorShows;
    Behind().ShowRepairDoorPopup();
  }
  void ShowReceivePopup() override {
    ++Record().receiveShows;
    Behind().ShowReceivePopup();
  }
  void HideCurrentPopup() override { Behind().HideCurrentPopup(); }
  void OpenBuildMenu() override {
    ++Record().buildMenuOpens;
    Behind().OpenBuildMenu();
  }
  void OpenUpgradeMenu(BaseItem* item) override {
    ++Record().upgradeMenuOpens;
    Behind().OpenUpgradeMenu(item);
  }
  void HideUpgradeMenuIfShown() override {
    ++Record().upgradeMenuHides;
    Behind().HideUpgradeMenuIfShown();
  }
  void ShowBuildTutHand() override { Behind().ShowBuildTutHand(); }
  void ShowBuildHintHand(engine::Vec2 anchoredPos) override {
    ++Record().buildHintHands;
    Behind().ShowBuildHintHand(anchoredPos);
  }
  void ShowUpgradeTutHand() override { Behind().ShowUpgradeTutHand(); }
  void ShowUpgradeHintHand() override {
    ++Record().upgradeHintHands;
    Behind().ShowUpgradeHintHand();
  }
  void ResetUpgradesByAds() override { Behind().ResetUpgradesByAds(); }
};

}  // namespace

// Built on the first call. References to it stay good across Reset(), which assigns new values to
// the same object.
HudRecord& Record() {
  static HudRecord record;
  return record;
}

void Reset() {
  // Goes first, so that anything noted while the HUD behind resets is wiped with the record.
  ResetBehind();
  Record() = HudRecord{};
}

void Install() {
  // Static because its address is handed out and must stay valid after this returns.
  static RecordingHud hud;
  MatchHud::Install(&hud);
  InstallBehind();
}
}  // namespace hud_spy
