#pragma once
// A recording HUD for the match's tests: it notes what the match asks of its HUD and
// passes every request on to the HUD behind it. Linked with hud_behind_screens.cpp that
// is the screens' own HUD, so the popups and screens still open as in the game, and the
// notices shown are counted with the last one's text kept; linked with
// hud_behind_quiet.cpp (the match's own tests) it is a quiet HUD and no screen opens.
#include <string>

class MatchHud;

namespace hud_spy {
struct HudRecord {
  int menuShows = 0, energyChecks = 0, winShows = 0, loseShows = 0, notiShows = 0, sunFxPlays = 0;
  int repairDoorShows = 0, receiveShows = 0, bossNotiShows = 0;
  std::string killText, totalText, lastBossNoti;
  bool boosterBarShown = false;
  int lastTutBooster = 0;
  int buildMenuOpens = 0, upgradeMenuOpens = 0, upgradeMenuHides = 0;
  int buildHintHands = 0, upgradeHintHands = 0;
  int adsGuard = -1;  // the last guard asked for: 1 on, 0 off, -1 none
  int notiRequests = 0;  // of the match (ShowNoti)
  std::string lastNotiRequest;
  int notices = 0;  // shown by the screens
  std::string lastNotice;
};
HudRecord& Record();
// Back to an empty record, and the HUD behind it back to its start.
void Reset();
// The HUD behind the record back to its start.
void ResetBehind();
// Makes the recording HUD the match's HUD, in front of the one behind it.
void Install();

// What the HUD behind the record is (one of the hud_behind_*.cpp files).
MatchHud& Behind();
// Installs what the HUD behind the record needs besides (a listener of the notices).
void InstallBehind();
}  // namespace hud_spy
