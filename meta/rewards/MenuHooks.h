#pragma once
#include "engine/core/object.h"
#include "foundation/framework/Port.h"
#include "sdk/ads/AdsManager.h"

// What the meta popups ask of the main menu and the notices, which sit above them. The
// menu installs its implementation at start-up (`MenuHooks::Install`); a request before
// that is reported (see Port).
class MenuHooks {
 public:
  static constexpr const char* kPortName = "MenuHooks";
  virtual ~MenuHooks() = default;

  static MenuHooks& Get() { return Port<MenuHooks>::Get(); }
  static void Install(MenuHooks* hooks) { Port<MenuHooks>::Install(hooks); }

  virtual void UpdateTopUI() {}
  virtual void RefreshNotify() {}
  // The top bar's effects: 0 energy, 1 gems, 2 tickets.
  virtual void PlayFx(int /*index*/) {}
  virtual void OpenBook() {}
  virtual void AdFailed(AdShowStatus /*status*/, bool /*background*/) {}
  virtual void TurnOnPopup(bool /*showBottom*/) {}
  // The menu's first-run tutorial (the daily gift's first close starts it).
  virtual void StartMenuTutorial() {}
  // A reward popup was claimed: the top bar refreshes and plays the effects asked for.
  virtual void RewardClaimed(bool /*fxKey*/, bool /*fxGem*/, bool /*fxTicket*/) {}
  // Where a mission's coins fly (the top bar's gems), or null.
  virtual engine::Transform* MoneyFxEnd() { return nullptr; }
};
