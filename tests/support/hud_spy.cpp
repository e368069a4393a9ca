/*
 * Stands between the match and the screens' HUD, noting calls in one shared record before handing
 * them on, so tests can check requests while the real screens still react. Install puts the
 * recorder in place and also listens for notices from the popup. The record lasts for the whole
 * process, so a test that needs clean counts calls Reset first. Methods with nothing to note still
 * forward; an override that did not would silently cut the screens off from the match.
 */
#include "hud_spy.h"

#include "engine/core/connection.h"
#include "gameplay/match/MatchHud.h"
#include "screens/hud/MatchScreens.h"
#include "screens/menu/PopupNoti.h"

namespace hud_spy {
namespace {

class RecordingHud final : public MatchHud {
 public:
  void ShowMainScreen() override {
    ++Record().menuShows;
    Screens().ShowMainScreen();
  }
  void CheckEnergyInfo() override {
    ++Record().energyChecks;
    Screens().CheckEnergyInfo();
  }
  void AddInGameParts(engine::GameObject& ui) override { Screens().AddInGameParts(ui); }
  void SetInGameAdsGuard(bool on) override { Screens().SetInGameAdsGuard(on); }
  void StartBossCountdown() override { Screens().StartBossCountdown(); }
  void UpdateEnemies(int value, bool isInit) override {
    HudRecord& r = Record();
    // The first call sets the total and later ones only the kills: UpdateEnemies(12, true) leaves
    // "0" and "/12", then UpdateEnemies(3, false) changes the first to "3" and keeps "/12".
    if (isInit) {
      r.killText = "0";
      r.totalText = "/" + std::to_string(value);
    } else {
      r.killText = std::to_string(value);
    }
    Screens().UpdateEnemies(value, isInit);
  }
  void ShowDefaultItem() override {
    // Stays true until Reset, as no other call here lowers it.
    Record().boosterBarShown = true;
    Screens().ShowDefaultItem();
  }
  void TutBooster(int step) override {
    Record().lastTutBooster = step;
    Screens().TutBooster(step);
  }
  void ShowNotiTxt() override {
    ++Record().notiShows;
    Screens().ShowNotiTxt();
  }
  void PlaySunFx() override {
    ++Record().sunFxPlays;
    Screens().PlaySunFx();
  }
  void SetBossNoti(const std::string& text) override {
    HudRecord& r = Record();
    ++r.bossNotiShows;
    r.lastBossNoti = text;
    Screens().SetBossNoti(text);
  }
  // Not counted here: notices are counted in Install, from the popup's own event.
  void ShowNoti(const std::string& text) override { Screens().ShowNoti(text); }
  void ShowWin() override {
    ++Record().winShows;
    Screens().ShowWin();
  }
  void ShowLose() override {
    ++Record().loseShows;
    Screens().ShowLose();
  }
  void ShowRepairDoorPopup() override {
    ++Record().repairDoorShows;
    Screens().ShowRepairDoorPopup();
  }
  void ShowReceivePopup() override {
    ++Record().receiveShows;
    Screens().ShowReceivePopup();
  }
  void HideCurrentPopup() override { Screens().HideCurrentPopup(); }
  void OpenBuildMenu() override { Screens().OpenBuildMenu(); }
  void OpenUpgradeMenu(BaseItem* item) override { Screens().OpenUpgradeMenu(item); }
  void HideUpgradeMenuIfShown() override { Screens().HideUpgradeMenuIfShown(); }
  void ShowBuildTutHand() override { Screens().ShowBuildTutHand(); }
  void ShowBuildHintHand(engine::Vec2 anchoredPos) override { Screens().ShowBuildHintHand(anchoredPos); }
  void ShowUpgradeTutHand() override { Screens().ShowUpgradeTutHand(); }
  void ShowUpgradeHintHand() override { Screens().ShowUpgradeHintHand(); }
  void ResetUpgradesByAds() override { Screens().ResetUpgradesByAds(); }

 private:
  static MatchHud& Screens() { return match_screens::Hud(); }
};

}  // namespace

HudRecord& Record() {
  // A local static is built on first use, so the record exists however early it is asked for.
  static HudRecord record;
  return record;
}

// Overwrites the record in place, so references from Record() stay valid; the installed HUD and
// the notice listener are untouched.
void Reset() { Record() = HudRecord{}; }

void Install() {
  // Static because the match is handed a bare pointer, which must outlast this call.
  static RecordingHud hud;
  MatchHud::Install(&hud);
  // Being static, it connects only on the first Install; a second connection would count each
  // notice twice.
  static engine::Connection notices = PopupNoti::Shown.Connect([](const std::string& text) {
    HudRecord& r = Record();
    ++r.notices;
    r.lastNotice = text;
  });
}
}  // namespace hud_spy
