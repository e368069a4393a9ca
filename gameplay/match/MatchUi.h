#pragma once
// What the match tells the screens around it: the menu, the in-match screen and the
// result screens. The screens fill the handlers in when they are installed; without
// them (a bare match in tests, --simulate, --match) each call is only counted.
#include <functional>
#include <string>

class MatchUi {
 public:
  struct Handlers {
    std::function<void()> showMenu;
    // The match controller's fixed step (the menu's play-energy timer).
    std::function<void()> fixedStep;
    std::function<void(int, bool)> updateEnemies;
    std::function<void()> showDefaultItem;
    std::function<void(int)> tutBooster;
    // The hint under the tiles ("get into your bed to build").
    std::function<void()> showNotiTxt;
    std::function<void()> playSunFx;
    // The result screen, once the match's closing interstitial is done.
    std::function<void(bool isWin)> showResult;
  };
  static inline Handlers handlers;

  static void ShowMenu() {
    ++menuShows;
    if (handlers.showMenu) handlers.showMenu();
  }
  static void FixedStep() {
    if (handlers.fixedStep) handlers.fixedStep();
  }
  static void UpdateEnemies(int value, bool isInit) {
    if (isInit) {
      killText = "0";
      totalText = "/" + std::to_string(value);
    } else {
      killText = std::to_string(value);
    }
    if (handlers.updateEnemies) handlers.updateEnemies(value, isInit);
  }
  static void ShowDefaultItem() {
    boosterBarShown = true;
    if (handlers.showDefaultItem) handlers.showDefaultItem();
  }
  static void TutBooster(int step) {
    lastTutBooster = step;
    if (handlers.tutBooster) handlers.tutBooster(step);
  }
  static void ShowNotiTxt() {
    ++notiShows;
    if (handlers.showNotiTxt) handlers.showNotiTxt();
  }
  static void PlaySunFx() {
    ++sunFxPlays;
    if (handlers.playSunFx) handlers.playSunFx();
  }
  static void ShowResult(bool isWin) {
    ++(isWin ? winShows : loseShows);
    if (handlers.showResult) handlers.showResult(isWin);
  }

  // What was asked so far (tests, the simulation's end of a match).
  static inline int menuShows = 0, winShows = 0, loseShows = 0, notiShows = 0, sunFxPlays = 0;
  static inline std::string killText, totalText;
  static inline bool boosterBarShown = false;
  static inline int lastTutBooster = 0;

  // The counts back to zero; the handlers stay.
  static void ResetCounts() {
    menuShows = winShows = loseShows = notiShows = sunFxPlays = 0;
    killText.clear();
    totalText.clear();
    boosterBarShown = false;
    lastTutBooster = 0;
  }
};
