/*
 * Declares the mission popup and its rows, which refer to each other: the panel fills a row
 * through Init, and the row reports a claim back through OnClaimReward. The widget pointers are
 * filled in by RegisterTemplate, and most uses test them for null first.
 */
#pragma once
#include <array>
#include <string>

#include "engine/core/connection.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/BasePopup.h"
#include "meta/missions/MissionController.h"

class MissionPanel;

// One row of the mission list.
class MissionItemUI : public engine::Component {
 public:
  engine::ui::Image* process = nullptr;
  engine::ui::Text* descriptionText = nullptr;
  engine::ui::Text* processText = nullptr;
  engine::ui::Text* textGoldReward = nullptr;
  engine::ui::Button* claimBtn = nullptr;
  engine::ui::Button* btnGo = nullptr;
  engine::GameObject* objClaimed = nullptr;
  engine::Color ColorGo{1, 0.85f, 0.3f, 1};
  engine::ui::Image* iconMission = nullptr;
  // Indexed by the number of MissionType, so the order must match the enum: KillBoss is 0 and
  // takes "icon_boss", BuildTrap is 7 and takes "icon_trap".
  std::array<std::string, 8> iconMissons{"icon_boss",  "icon_gun",   "icon_solar", "icon_repair",
                                         "icon_cross", "icon_siren", "icon_coin",  "icon_trap"};
  engine::GameObject* objBgClaim = nullptr;
  // Not owned; it points at the controller's record and is replaced by each Init.
  Mission* mission = nullptr;
  engine::Ref<MissionPanel> missionPanel;

  void OnEnable() override;
  void OnDisable() override;
  void Init(Mission& m, MissionPanel& panel);
  void UpdateMissionProcess();

 private:
  void Claim();
  void Go();
  // The one second wait before a claimed row returns to its normal look.
  engine::Tween claimedDelay_;
  engine::Connections links_;
};

// The menu's list of missions: up to eight rows, each claimed for gems once its count
// reaches its target.
class MissionPanel : public BasePopup {
 public:
  static constexpr const char* kName = "MissionPanel";
  engine::Ref<MissionController> missionController;
  engine::ui::Button* closeBtn = nullptr;
  engine::GameObject* holderItem = nullptr;

  void onCreatePopup() override;
  void onShowPopup() override;
  void CheckTabMission();
  void OnClaimReward(Mission& mission);

  static void RegisterTemplate();

 private:
  engine::Connections links_;
};
