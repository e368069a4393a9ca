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

class MainScreen {
 public:
  static void Show() { ++shows; }
  static void CheckEnergyInfo() { ++energyChecks; }
  static inline int shows = 0;
  static inline int energyChecks = 0;
};

class UIInGame {
 public:
  static void UpdateEnemies(int value, bool isInit) {
    if (isInit) {
      killText = "0";
      totalText = "/" + std::to_string(value);
    } else {
      killText = std::to_string(value);
    }
  }
  static void ShowDefaultItem() { boosterBarShown = true; }
  static void TutBooster(int step) { lastTutBooster = step; }
  // The hint under the tiles ("get into your bed to build").
  static void ShowNotiTxt() { ++notiShows; }
  // The sun effect over the screen.
  static void PlaySunFx() { ++sunFxPlays; }
  static inline int notiShows = 0, sunFxPlays = 0;
  static inline std::string killText, totalText;
  static inline bool boosterBarShown = false;
  static inline int lastTutBooster = 0;
};

class WinScreen {
 public:
  static void Show() { ++shows; }
  static inline int shows = 0;
};

class LoseScreen {
 public:
  static void Show() { ++shows; }
  static inline int shows = 0;
};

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
// Back to a fresh state (tests).
void Reset();
// Makes these screens the match's HUD (at start-up, before a match loads).
void InstallHud();
}  // namespace match_screens
