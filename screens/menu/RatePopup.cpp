/*
 * Asks the player for a star rating and decides from the answer when to ask again. PopupRating
 * keeps the chosen stars, logs the submission, thanks the player and raises OnPopupHide with the
 * rating, or -1 when the player closes it. RatePopup listens for that and writes the prompt count
 * and next level to GameData, which IsDue reads back later. PopupRateCtl stands apart from this
 * path: it lights its own stars and stores a preference flag.
 */
#include "screens/menu/RatePopup.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "engine/core/application.h"
#include "engine/core/task.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/AudioManager.h"
#include "foundation/data/GameData.h"
#include "gameplay/match/GameController.h"
#include "meta/rewards/PopupKit.h"
#include "sdk/analytics/AnalyticsManager.h"
#include "sdk/config/RemoteConfigManager.h"

using namespace engine;
using namespace engine::ui;

// ---------------------------------------------------------------- dialog

void PopupRating::Awake() {
  ResetUI();
  // The click handlers hold this Ref and test it before use, so a click that arrives after the
  // dialog is gone does nothing.
  Ref<PopupRating> self(this);
  if (_closeButton) links_ += _closeButton->onClick.AddListener([self] { if (self) self->Hide(-1); });
  if (_typePopup == Type::Star) {
    // Measured once here, because UpdateStarVisible grows and shrinks the panel by exactly this
    // height.
    if (_feedbackInput)
      if (auto* rt = _feedbackInput->GetComponent<RectTransform>()) _feedbackInputHeight = rt->sizeDelta().y;
    if (_submitButton)
      links_ += _submitButton->onClick.AddListener([self] {
        if (!self) return;
        // Switched off before submitting, so a second tap cannot log the rating twice or start a
        // second Thank; ResetUI switches the buttons back on.
        self->SetInteractable(false);
        self->SubmitRate();
      });
    for (size_t i = 0; i < _starButtons.size(); ++i)
      links_ += _starButtons[i]->onClick.AddListener([self, i] {
        if (self) self->OnStarButtonClicked(static_cast<int>(i));
      });
  } else {
    // In the two-button form a tap both chooses the rating and submits it, so there is no separate
    // star state to redraw.
    auto rate = [self](int stars) {
      if (!self) return;
      self->_rateValue = stars;
      self->SetInteractable(false);
      self->SubmitRate();
    };
    // The first button rates 1, whatever its label says.
    if (_button4Star) links_ += _button4Star->onClick.AddListener([rate] { rate(1); });
    if (_button5Star) links_ += _button5Star->onClick.AddListener([rate] { rate(5); });
  }
}

void PopupRating::SetInteractable(bool on) {
  for (Button* b : {_submitButton, _button4Star, _button5Star})
    if (b) b->setInteractable(on);
  for (Button* b : _starButtons) b->setInteractable(on);
}

void PopupRating::ResetUI() {
  _rateValue = 0;
  if (_typePopup == Type::Star) {
    // The starting rating is limited to 0..5 and drawn at once. With the default of 5 the dialog
    // opens with five lit stars, the friendly message and no feedback field.
    _currentNumStar = std::clamp(_currentNumStar, 0, 5);
    _rateValue = _currentNumStar;
    UpdateStarVisible();
  }
  SetInteractable(true);
}

void PopupRating::OnStarButtonClicked(int index) {
  // Button indices start at 0 and ratings at 1, so the third button (index 2) gives 3 stars.
  _rateValue = index + 1;
  UpdateStarVisible();
}

void PopupRating::UpdateStarVisible() {
  for (size_t i = 0; i < _starImages.size(); ++i) _starImages[i]->SetActive(static_cast<int>(i) < _rateValue);
  // Four stars is the dividing line: below it the improvement message and the feedback field
  // appear, from it upwards the friendly message.
  ShowMessage(_rateValue < 4 ? 1 : 0);
  if (!_feedbackInput) return;
  const bool show = _rateValue < 4;
  _feedbackInput->gameObject()->SetActive(show);
  // The panel is resized only when the field's visibility changes. With a field 140 high, going
  // from 5 stars to 3 adds 140, going on to 2 adds nothing, and returning to 4 takes 140 off.
  // Without this check the panel would drift with each tap.
  if (show != feedbackShown_ && _panelRectTransform)
    if (auto* rt = _panelRectTransform->GetComponent<RectTransform>()) {
      Vec2 s = rt->sizeDelta();
      rt->setSizeDelta({s.x, s.y + (show ? _feedbackInputHeight : -_feedbackInputHeight)});
    }
  feedbackShown_ = show;
}

// Status 0 is the friendly message, 1 the improvement one and 2 the thanks; showing one hides the
// other two.
void PopupRating::ShowMessage(int status) {
  popup_kit::SetShown(_goodRateMessage, status == 0);
  popup_kit::SetShown(_badRateMessage, status == 1);
  popup_kit::SetShown(_thankForFeedbackMessage, status == 2);
}

void PopupRating::Show(std::function<void()> onShow) {
  ResetUI();
  if (onShow) onShow();
  AnalyticsManager::LogFirebaseEvent("app_review_show", std::nullopt);
}

void PopupRating::SubmitRate() {
  EventParams params = {{"status", fmt::format("star_{}", _rateValue)}};
  if (_rateValue <= 3 && _feedbackInput) {
    std::string text = _feedbackInput->text();
    const auto a = text.find_first_not_of(" \t\r\n");
    // Trims both ends, and text made only of whitespace becomes empty. With the lowering below, "
    // Too Hard " is sent as "too hard".
    text = a == std::string::npos ? "" : text.substr(a, text.find_last_not_of(" \t\r\n") - a + 1);
    // The cast to unsigned char matters: tolower is undefined for negative values, which the bytes
    // of non-ASCII text can be where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    params.Set("message", text);
  }
  AnalyticsManager::LogFirebaseEvent("app_review_submit", params);
  StartCoroutine(Thank());
}

Task PopupRating::Thank() {
  // Four or five stars open the store page first; lower ratings go straight to the thanks.
  if (_rateValue > 3) {
    co_await NextFrame();
    Application::OpenURL(std::string(kStoreListing) + Application::identifier());
  }
  ShowMessage(2);
  // Leaves the thank-you message up for half a second before Hide reports the rating.
  co_await WaitRealSeconds(0.5f);
  Hide(_rateValue);
}

void PopupRating::Hide(int numStarRate) {
  // Raised before the dialog is destroyed, so listeners run while it still exists. A listener may
  // itself destroy it, hence the IsAlive check that follows. With _isAutoHideAndDestroy off,
  // raising the event is all this does.
  OnPopupHide.Raise(numStarRate);
  if (_isAutoHideAndDestroy && IsAlive()) {
    gameObject()->SetActive(false);
    Destroy(gameObject());
  }
}

// ---------------------------------------------------------------- popup

void RatePopup::onCreatePopup() {
  if (!_popupRating) return;
  // The popup is cached and shown again: its dialog must outlive each prompt.
  _popupRating->_isAutoHideAndDestroy = false;
  Ref<RatePopup> self(this);
  hideSub_ = _popupRating->OnPopupHide.Connect([self](int star) { if (self) self->HideRatingPopup(star); });
}

void RatePopup::onShowPopup() {
  // Show resets the dialog each time, which clears the last prompt's thanks and re-enables the
  // buttons that submitting switched off.
  if (_popupRating) _popupRating->Show(nullptr);
}

void RatePopup::HideRatingPopup(int star) {
  // A high rating sets the count to 2 and the shared increment below makes it 3, whatever it was
  // before. A low rating or a close (-1) moves the next prompt five levels on and adds one to the
  // count: at level 7 the next is due at 12. Without a game controller the level is taken as 1,
  // giving 6.
  if (star > 3) {
    GameData::SetShowRateCount(2);
  } else {
    auto* gc = GameController::Instance();
    GameData::SetShowRateLevel((gc ? gc->currLevel : 1) + 5);
  }
  GameData::SetShowRateCount(GameData::ShowRateCount() + 1);
  Hide(nullptr, false);
}

bool RatePopup::IsDue(int currLevel) {
  if (GameData::ShowRateCount() > GameData::ShowRateMax) return false;
  // A level of 0 or less means none is stored yet. The configured value, 1 by default, is then
  // saved, so the configuration is not read again once a positive level is in place.
  if (GameData::ShowRateLevel() <= 0)
    GameData::SetShowRateLevel(static_cast<int>(RemoteConfigManager::GetLong("level_show_ratting", 1)));
  return currLevel >= GameData::ShowRateLevel();
}

// ---------------------------------------------------------------- plain panel

void PopupRateCtl::Awake() {
  Ref<PopupRateCtl> self(this);
  for (size_t i = 0; i < starButtons.size(); ++i)
    links_ += starButtons[i]->onClick.AddListener([self, i] {
      if (!self) return;
      self->countStar = static_cast<int>(i) + 1;
      // Lights the tapped star and those before it: index 2 lights the first three.
      for (size_t j = 0; j < self->stars.size(); ++j) self->stars[j]->SetActive(j < i + 1);
    });
  if (Rate)
    links_ += Rate->onClick.AddListener([self] {
      // Stored before the Ref is tested, so the choice is kept even if the panel has gone.
      PlayerPrefs::SetInt("is_show_rate", 1);
      if (self) self->gameObject()->SetActive(false);
    });
  if (Close) links_ += Close->onClick.AddListener([self] { if (self) self->gameObject()->SetActive(false); });
}

void PopupRateCtl::OnEnable() {
  // Each opening starts with no star chosen.
  countStar = 0;
  for (GameObject* s : stars) s->SetActive(false);
}

// ---------------------------------------------------------------- template

namespace rate_popup {

void RegisterTemplate() {
  popup_kit::Register("RatePopup", [](GameObject& root) {
    auto* popup = root.AddComponent<RatePopup>();
    popup->isCache = true;
    GameObject* panel = popup_kit::Panel(root, "Rate us", {900, 900});
    auto* dialog = panel->AddComponent<PopupRating>();
    // The dialog sits on the panel it resizes, so a taller panel is the same object that holds the
    // stars and buttons.
    dialog->_panelRectTransform = panel;
    dialog->_goodRateMessage = popup_kit::Label(panel, "_goodRateMessage", "Glad you like it! Rate us on the store?",
                                                {0, 250}, 36, {820, 80})->gameObject();
    dialog->_badRateMessage =
        popup_kit::Label(panel, "_badRateMessage", "Tell us what we could do better", {0, 250}, 36, {820, 80})
            ->gameObject();
    dialog->_thankForFeedbackMessage =
        popup_kit::Label(panel, "_thankForFeedbackMessage", "Thank you for your feedback!", {0, 250}, 40, {820, 80})
            ->gameObject();
    for (int i = 0; i < 5; ++i) {
      // Five stars 160 apart, centred on the panel: x runs -320, -160, 0, 160, 320.
      Button* star = popup_kit::Button(panel, fmt::format("star{}", i + 1), "", {-320.0f + 160.0f * i, 110}, {140, 140},
                                       "star_empty");
      Image* filled = CreateImage("filled", star->gameObject(), {120, 120}, "star_full");
      // The filled star lies on top of its button, so it must let taps through or a lit star could
      // not be tapped.
      filled->raycastTarget = false;
      dialog->_starButtons.push_back(star);
      dialog->_starImages.push_back(filled->gameObject());
    }
    GameObject* field = CreateImage("_feedbackInput", panel, {760, 140}, "panel_row", {1, 1, 1, 0.9f})->gameObject();
    popup_kit::Place(field, {0, -70});
    auto* input = field->AddComponent<InputField>();
    input->characterLimit = 200;
    input->textComponent = CreateText("Text", field, "", 34, {720, 120});
    input->textComponent->setColor({0.1f, 0.1f, 0.1f, 1});
    input->textComponent->raycastTarget = false;
    Text* hint = CreateText("Placeholder", field, "Your feedback...", 34, {720, 120});
    hint->setColor({0.4f, 0.4f, 0.4f, 1});
    hint->raycastTarget = false;
    input->placeholder = hint;
    // The template leaves _typePopup at Star, which is why it sets the field and Submit but
    // neither of the two rating buttons.
    dialog->_feedbackInput = input;
    dialog->_submitButton = popup_kit::Button(panel, "_submitButton", "Submit", {0, -320});
    dialog->_closeButton = popup_kit::Button(panel, "_closeButton", "X", {390, 390}, {100, 100}, "btn_close");
    popup->_popupRating = dialog;
  });
}

}  // namespace rate_popup
