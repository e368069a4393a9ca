#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/connection.h"
#include "engine/core/event.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/BasePopup.h"

// The rating dialog: five stars and Submit (or two buttons), a feedback field for low
// ratings, the store's listing page for high ones.
class PopupRating : public engine::Component {
 public:
  enum class Type { Star = 0, TwoButtons = 1 };
  // Where a high rating sends the player: the listing address and the app's identifier.
  static constexpr const char* kStoreListing = "https://play.google.com/store/apps/details?id=";

  Type _typePopup = Type::Star;
  bool _isUseInAppReview = true;
  engine::ui::Button* _closeButton = nullptr;
  engine::GameObject* _panelRectTransform = nullptr;
  bool _isAutoHideAndDestroy = true;
  int _currentNumStar = 5;
  std::vector<engine::GameObject*> _starImages;
  std::vector<engine::ui::Button*> _starButtons;
  engine::GameObject *_goodRateMessage = nullptr, *_badRateMessage = nullptr, *_thankForFeedbackMessage = nullptr;
  engine::ui::InputField* _feedbackInput = nullptr;
  engine::ui::Button* _submitButton = nullptr;
  engine::ui::Button *_button4Star = nullptr, *_button5Star = nullptr;
  engine::Event<int> OnPopupHide;
  int _rateValue = 0;
  float _feedbackInputHeight = 0;

  void Awake() override;
  void Show(std::function<void()> onShow);
  void Hide(int numStarRate);
  void SubmitRate();
  void OnStarButtonClicked(int index);
  void UpdateStarVisible();
  void ShowMessage(int status);
  void ResetUI();

 private:
  engine::Task Thank();
  void SetInteractable(bool on);
  bool feedbackShown_ = false;
  engine::Connections links_;
};

// The framework popup around the rating dialog; turns the answer into the next prompt.
class RatePopup : public BasePopup {
 public:
  PopupRating* _popupRating = nullptr;

  void onCreatePopup() override;
  void onShowPopup() override;
  void HideRatingPopup(int star);
  // Whether the win screen prompts after a win at `currLevel` (it may read the remote
  // configuration for the first level).
  static bool IsDue(int currLevel);

 private:
  engine::Connection hideSub_;
};

// A plain five-star panel that no code opens.
class PopupRateCtl : public engine::Component {
 public:
  std::vector<engine::GameObject*> stars;
  int countStar = 0;
  std::vector<engine::ui::Button*> starButtons;
  engine::ui::Button *Rate = nullptr, *Close = nullptr;
  void Awake() override;
  void OnEnable() override;

 private:
  engine::Connections links_;
};

namespace rate_popup {
void RegisterTemplate();
}
