#pragma once
#include <string>

#include "engine/core/math.h"

namespace engine {
class GameObject;
}
class BaseItem;

// What the match asks of the screens above it: the HUD, the result screens and the
// popups. The screens install their implementation at start-up; until then (and in a
// run without screens) every request is a quiet no-op. The match never includes the
// screens' folder.
class MatchHud {
 public:
  virtual ~MatchHud() = default;

  // The installed HUD, or the quiet default.
  static MatchHud& Get();
  // Null puts the quiet default back.
  static void Install(MatchHud* hud);

  // ---- menus
  virtual void ShowMainScreen() {}
  virtual void CheckEnergyInfo() {}
  // ---- the in-match HUD
  // The HUD's parts that live on the match scene's "UIInGame" object.
  virtual void AddInGameParts(engine::GameObject& /*ui*/) {}
  // The guard that keeps ads from showing in a match, on or off.
  virtual void SetInGameAdsGuard(bool /*on*/) {}
  virtual void StartBossCountdown() {}
  virtual void UpdateEnemies(int /*value*/, bool /*isInit*/) {}
  virtual void ShowDefaultItem() {}
  virtual void TutBooster(int /*step*/) {}
  virtual void ShowNotiTxt() {}
  virtual void PlaySunFx() {}
  virtual void SetBossNoti(const std::string& /*text*/) {}
  virtual void ShowNoti(const std::string& /*text*/) {}
  // ---- results and popups
  virtual void ShowWin() {}
  virtual void ShowLose() {}
  virtual void ShowRepairDoorPopup() {}
  virtual void ShowReceivePopup() {}
  virtual void HideCurrentPopup() {}
  // ---- the build and upgrade menus
  // Opens the build menu for the selected tile.
  virtual void OpenBuildMenu() {}
  // Opens the upgrade menu for an item of the player's room.
  virtual void OpenUpgradeMenu(BaseItem* /*item*/) {}
  virtual void HideUpgradeMenuIfShown() {}
  virtual void ShowBuildTutHand() {}
  virtual void ShowBuildHintHand(engine::Vec2 /*anchoredPos*/) {}
  virtual void ShowUpgradeTutHand() {}
  virtual void ShowUpgradeHintHand() {}
  virtual void ResetUpgradesByAds() {}
};
