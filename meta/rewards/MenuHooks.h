#pragma once
#include <functional>

#include "sdk/ads/AdsManager.h"

// What the meta popups ask of the main menu and the notices, which sit above them; the
// menu fills these when it is installed. Each is a no-op while unset.
struct MenuHooks {
  static inline std::function<void()> updateTopUI;
  static inline std::function<void()> refreshNotify;
  // The top bar's effects: 0 energy, 1 gems, 2 tickets.
  static inline std::function<void(int)> playFx;
  static inline std::function<void()> openBook;
  static inline std::function<void(AdShowStatus, bool)> adFailed;
  static inline std::function<void(bool)> turnOnPopup;
  // The menu's first-run tutorial (the daily gift's first close starts it).
  static inline std::function<void()> startMenuTutorial;

  static void UpdateTopUI() { if (updateTopUI) updateTopUI(); }
  static void RefreshNotify() { if (refreshNotify) refreshNotify(); }
  static void PlayFx(int i) { if (playFx) playFx(i); }
  static void OpenBook() { if (openBook) openBook(); }
  static void AdFailed(AdShowStatus s, bool bg) { if (adFailed) adFailed(s, bg); }
  static void TurnOnPopup(bool b) { if (turnOnPopup) turnOnPopup(b); }
  static void StartMenuTutorial() { if (startMenuTutorial) startMenuTutorial(); }
};
