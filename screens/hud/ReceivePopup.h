#pragma once
#include <string>
#include <vector>

#include "engine/core/connection.h"
#include "engine/ui/animator.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/BasePopup.h"
#include "meta/rewards/RewardCells.h"

// The bonus chest of the flying box: opened, it draws gold, in-match energy or a free
// gun; the first box of a match is claimed for free, later ones by an ad or for gems.
class ReceivePopup : public BasePopup {
 public:
  static constexpr int kGemPrice = 15;

  engine::ui::RectTransform* m_RecPopup = nullptr;
  engine::ui::RectTransform* m_RewardPopup = nullptr;
  engine::ui::Animator* animText = nullptr;
  engine::ui::Button* closeBtn = nullptr;
  engine::ui::Button* btnOpenChest = nullptr;
  engine::ui::Button* receiveBtn = nullptr;
  engine::ui::Button* receiveAdsBtn = nullptr;
  engine::ui::Button* m_GemBtn = nullptr;
  engine::ui::Button* btnLoseIt = nullptr;
  std::vector<ItemReward*> itemReward;  // gold, energy, gun; an empty text hides a row
  engine::ui::RectTransform* layoutGroup = nullptr;
  bool isReceive = false;
  int coin = 0;
  int diamond = 0;
  bool isRandomGun = false;

  void Awake() override;
  void onShowPopup() override;
  void onHidePopup() override;

  void InitPopup();
  void OpenChest();
  void SetAds(bool isAds);
  void OnClaimReward();
  void GetRewardByGem();
  void ClosePopup();

  static void RegisterTemplate();

 private:
  engine::Connections links_;
};

// Two of every booster, 100 gems and 10 play energy when closed.
class ReceiveBonus : public BasePopup {
 public:
  engine::ui::Button* claimBtn = nullptr;

  void Awake() override;
  void onShowPopup() override;
  void ClosePopup();

 private:
  engine::Connections links_;
};
