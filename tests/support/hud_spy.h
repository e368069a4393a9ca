#pragma once
// A recording HUD for the match's tests: it notes what the match asks of its HUD and
// passes every request on to the screens' own HUD, so the popups and screens still
// open as in the game. It also counts the notices shown and keeps the last one's text.
#include <string>

namespace hud_spy {
struct HudRecord {
  int menuShows = 0, energyChecks = 0, winShows = 0, loseShows = 0, notiShows = 0, sunFxPlays = 0;
  int repairDoorShows = 0, receiveShows = 0, bossNotiShows = 0;
  std::string killText, totalText, lastBossNoti;
  bool boosterBarShown = false;
  int lastTutBooster = 0;
  int notices = 0;
  std::string lastNotice;
};
HudRecord& Record();
// Back to an empty record.
void Reset();
// Makes the recording HUD the match's HUD, in front of the screens' one.
void Install();
}  // namespace hud_spy
