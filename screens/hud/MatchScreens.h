#pragma once
// The screens and popups the match talks to, in their smallest form: each records
// what it was asked to do, so a headless match runs and its tests can look. The UI
// work replaces each with the real screen or popup of the same name.
#include <string>

#include "engine/core/object.h"
#include "gameplay/actors/SpecialSkill.h"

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
  static inline int notiShows = 0;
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

class BuildItemsPopup {
 public:
  static void FillData() { ++fills; }
  static void Show() { ++shows; }
  static void ShowTutHand() { ++hands; }
  static inline int fills = 0, shows = 0, hands = 0;
};

class UpgradeItemsPopup {
 public:
  static void Show() { ++shows; }
  static void ShowInfo(BaseItem* item) { shownItem = item; }
  static void Hide() {
    ++hides;
    shownItem = nullptr;
  }
  static void ShowTutHand() { ++hands; }
  static inline int shows = 0, hides = 0, hands = 0;
  static inline int countUpgradeByAds = 0;
  static inline BaseItem* shownItem = nullptr;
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
  static inline std::string last;
  static inline int shows = 0;
};


namespace match_screens {
// Back to a fresh state (tests).
void Reset();
}  // namespace match_screens
