#pragma once
// What the match asks of the screens and popups (through its MatchHud) is counted
// here, so that tests can look; nothing in the game reads these records. With the
// road's screens in, each request also reaches the real screen or popup.
#include <string>

#include "engine/core/object.h"
#include "gameplay/actors/SpecialSkill.h"
#include "screens/hud/BuildItemsPopup.h"
#include "screens/hud/UpgradeItemsPopup.h"
#include "screens/menu/PopupNoti.h"

class BaseItem;

// Hides whatever popup the popup framework has open (none when it was never made).
class PopupStack {
 public:
  static void HideCurrent();
  static inline int hides = 0;
};

namespace match_screens {
// What the match asked of the menu, the match screen and the result screens, counted
// for tests; with the road's screens installed each request also reaches them.
struct HudRecord {
  int menuShows = 0, energyChecks = 0, winShows = 0, loseShows = 0, notiShows = 0, sunFxPlays = 0;
  int repairDoorShows = 0, receiveShows = 0, bossNotiShows = 0;
  std::string killText, totalText, lastBossNoti;
  bool boosterBarShown = false;
  int lastTutBooster = 0;
};
HudRecord& Record();
// Whether the match's requests reach the road's real screens (the game from its
// splash) or are only counted (a match alone: --match, --simulate, tests).
void UseRoadScreens(bool on);
bool RoadScreens();

// Back to a fresh state (tests).
void Reset();
// Makes these screens the match's HUD (at start-up, before a match loads).
void InstallHud();
}  // namespace match_screens
