#pragma once
#include "engine/ui/animator.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/BasePopup.h"
#include "screens/hud/MatchPopups.h"

// Opens when the player's door is emptied: the match waits while the player repairs
// and upgrades it by an ad (free the very first time) or for gems, or lets it break.
class RepairDoorPopup : public BasePopup {
 public:
  static constexpr int kGemPrice = 30;

  engine::ui::Button* continueByAdsBtn = nullptr;
  engine::ui::Button* continueByGemBtn = nullptr;
  engine::ui::Button* closeBtn = nullptr;
  engine::ui::Animator* animText = nullptr;
  engine::GameObject* handTut = nullptr;
  engine::GameObject* adsIcon = nullptr;

  void OnEnable() override;
  void OnDisable() override;
  void onShowPopup() override;
  void onHidePopup() override;

  void CheckTut();
  void ContinueByAds();
  void ContinueByGem();
  void CloseAndResetDoorBroken();
  void ClosePopup();

  static void RegisterTemplate();

 private:
  void Repair();
  match_popups::ButtonListeners listeners_;
};
