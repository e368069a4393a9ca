/*
 * Declares the reward popup and the cell it repeats. The popup must be shown first and given its
 * data afterwards, because showing it hides the cells that SetData turns on.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/connection.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/BasePopup.h"
#include "meta/rewards/RewardTypes.h"

// One reward cell: an icon, its highlight and its "X{n}" text.
class BaseItemReward : public engine::Component {
 public:
  engine::ui::Image* imgReward = nullptr;
  engine::ui::Image* imgRewardActive = nullptr;
  engine::ui::Text* txtReward = nullptr;

  // Only `zAngle` has an effect, and it is added to the picture's current angle.
  void InitSpinItem(const std::string& icon, int value, float xAngle, float yAngle, float zAngle);
  void ActiveReward(bool on);
};

// Shows one list of granted rewards; its claim button closes it.
class RewardPopup : public BasePopup {
 public:
  static constexpr const char* kTemplate = "Popups/RewardPopup";

  engine::ui::Button* claimButton = nullptr;
  engine::Transform* rewardPanel = nullptr;
  // Filled in order from the start of the list; null entries are skipped but still use up their
  // position.
  std::vector<BaseItemReward*> itemRewards;
  std::string gemIcon = "icon_gem", ticketIcon = "icon_ticket", keyIcon = "icon_energy",
              boosterIcon = "icon_booster", removeAdsIcon = "icon_removeads", vexineIcon = "icon_skin",
              boosterProtectIcon = "icon_booster_protect", boosterFireIcon = "icon_booster_fire",
              boosterStunIcon = "icon_booster_stun", boosterSpeedIcon = "icon_booster_speed";
  // Which of the menu's effects to play on closing, worked out anew by each SetData.
  bool _isFxGem = false, _isFxKey = false, _isFxTicket = false;
  // Set while a list still awaits its close; emptied by whichever close path takes it.
  std::function<void()> OnHide;

  void Awake() override;
  void onShowPopup() override;
  void onHidePopup() override;

  void SetData(const RewardList& list, std::function<void()> onHide);
  void ClosePopup();
  std::string GetSpriteIcon(EPayoutData type) const;

  // Registers the popup's code-built template.
  static void RegisterTemplate();

 private:
  void Finish(std::function<void()> action);
  engine::Connections links_;
};
