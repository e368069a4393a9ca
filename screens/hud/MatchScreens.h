#pragma once
// The screens and popups the match talks to (through its MatchHud), in their smallest
// form: each records what it was asked to do, so that tests can look; nothing in the
// game reads these records. The UI work replaces each with the real screen or popup
// of the same name.
#include <string>

#include "engine/core/object.h"
#include "gameplay/actors/SpecialSkill.h"
// The build and upgrade menus are the real popups.
#include "screens/hud/BuildItemsPopup.h"
#include "screens/hud/UpgradeItemsPopup.h"
#include "sdk/ads/AdTypes.h"

class BaseItem;

class RepairDoorPopup {
 public:
  static void Show() { ++shows; }
  static inline int shows = 0;
};

// Hides whatever popup the popup framework has open (none when it was never made).
class PopupStack {
 public:
  static void HideCurrent();
  static inline int hides = 0;
};

// The HUD notice of a boss that levelled up.
class NotiBossAction {
 public:
  static void SetNoti(const std::string& text) {
    last = text;
    ++shows;
  }
  static inline std::string last;
  static inline int shows = 0;
};

// The bonus chest opened by a tap on the flying box.
class ReceivePopup {
 public:
  static void Show() { ++shows; }
  static inline int shows = 0;
};

class PopupNoti {
 public:
  static void ShowNoti(const std::string& text) {
    last = text;
    ++shows;
  }
  // The fixed notice for a rewarded ad that did not pay.
  static void ShowNotiRewardAdFailed(AdShowStatus status, bool /*isShowBg*/) {
    if (status == AdShowStatus::NoInternet) ShowNoti("You're offline! Connect to the internet to load your reward");
    else if (status == AdShowStatus::ShowOk) ShowNoti("Please watch the entire video to receive your reward.");
    else ShowNoti("No ads at the moment. Please wait a few seconds and try again!");
  }
  static inline std::string last;
  static inline int shows = 0;
};


namespace match_screens {
// What the match asked of the menu, the match screen and the result screens, counted
// for tests; with the road's screens installed each request also reaches them.
struct HudRecord {
  int menuShows = 0, energyChecks = 0, winShows = 0, loseShows = 0, notiShows = 0, sunFxPlays = 0;
  std::string killText, totalText;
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
