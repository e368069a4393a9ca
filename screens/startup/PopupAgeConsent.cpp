/*
 * Asks the player's age and reports back through one callback, whether the player submits or the
 * countdown runs out. Show resets the state and starts the countdown after a second; Update counts
 * down, and each age tap in ChangeAge refills the time. Both endings go through SubmitAge, which
 * runs the callback but does not close the popup: that is Hide's work. Build makes the object tree
 * switched off, so Show has to be called before anything is seen.
 */
#include "screens/startup/PopupAgeConsent.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "meta/rewards/PopupKit.h"
#include "sdk/analytics/TrackingData.h"
#include "sdk/config/DataSdkManager.h"
#include "sdk/config/ScreenUtils.h"

using namespace engine;
using namespace engine::ui;

namespace {
std::string SessionCount() { return std::to_string(DataSdkManager::UserData::SessionCount()); }
}  // namespace

void PopupAgeConsent::Awake() {
  // With 1 the canvas scales by the screen's height, with 0 by its width.
  if (_canvasScaler) _canvasScaler->matchWidthOrHeight = ScreenUtils::IsTablet() ? 1.0f : 0.0f;
  Ref<PopupAgeConsent> self(this);
  if (_buttonSubmit) links_ += _buttonSubmit->onClick.AddListener([self] { if (self) self->SubmitAge(true); });
  if (_buttonNext) links_ += _buttonNext->onClick.AddListener([self] { if (self) self->ChangeAge(+1); });
  if (_buttonPrev) links_ += _buttonPrev->onClick.AddListener([self] { if (self) self->ChangeAge(-1); });
}

void PopupAgeConsent::Show(std::function<void()> onDismissed) {
  TrackingData::LogEvent("age_popup_show", EventParams{{"count", SessionCount()}});
  _onDismissed = std::move(onDismissed);
  _isStartCount = false;
  _timeCountDown = TimeAutoClose;
  WriteCountDown();
  // Submit stays hidden until two seconds after the first age tap, so the starting age cannot be
  // sent untouched.
  if (_buttonSubmit) _buttonSubmit->gameObject()->SetActive(false);
  _timeNextUpdate = TimeInterval;
  _ageUser = StartAge;
  WriteAge();
  // Switched on only after the texts hold their starting values, so no old text is seen.
  gameObject()->SetActive(true);
  Ref<PopupAgeConsent> self(this);
  startCount_ = Tweens::DelayedCall(1, [self] { if (self) self->_isStartCount = true; }).SetTarget(this);
}

void PopupAgeConsent::WriteCountDown() {
  _timeCountDown = std::max(_timeCountDown, 0.0f);
  if (_textCountDown)
    _textCountDown->setText(
        fmt::format("Auto close and show later in {}s", static_cast<int>(std::ceil(_timeCountDown))));
}

void PopupAgeConsent::WriteAge() {
  if (!_textAge) return;
  // Ages one step outside the range stand for the open ends: MaxAge + 1 reads as over MaxAge and
  // MinAge - 1 as under MinAge.
  if (_ageUser > MaxAge) _textAge->setText(fmt::format(">{}", MaxAge));
  else if (_ageUser < MinAge) _textAge->setText(fmt::format("<{}", MinAge));
  else _textAge->setText(std::to_string(_ageUser));
}

void PopupAgeConsent::Update() {
  if (!_isStartCount) return;
  const float dt = Time::deltaTime();
  _timeCountDown -= dt;
  _timeNextUpdate -= dt;
  // A hair of slack: frame times summed in floats fall a little short of the interval.
  constexpr float kSlack = 1e-4f;
  if (_timeNextUpdate > kSlack) return;
  // Snapped to zero because the text rounds up: a leftover of 0.00005 would still read as 1s, and
  // the test below would miss the end.
  if (_timeCountDown <= kSlack) _timeCountDown = 0;
  WriteCountDown();
  // The interval restarts in full, which only affects when the text is rewritten; the countdown
  // itself has lost every frame's time.
  _timeNextUpdate = TimeInterval;
  if (_timeCountDown <= 0) {
    _isStartCount = false;
    SubmitAge(false);
  }
}

void PopupAgeConsent::ChangeAge(int step) {
  // Only the first tap schedules the button; later taps do not push it back.
  if (!_isCoShowSubmitButtonStarted) {
    _isCoShowSubmitButtonStarted = true;
    Ref<Button> submit(_buttonSubmit);
    showSubmit_ = Tweens::DelayedCall(2, [submit] { if (submit) submit->gameObject()->SetActive(true); })
                      .SetTarget(this);
  }
  // Any tap, even one that cannot move the age further, gives the player the full time again.
  _timeCountDown = TimeAutoClose;
  _timeNextUpdate = TimeInterval;
  WriteCountDown();
  _ageUser = step > 0 ? std::min(_ageUser + 1, MaxAge + 1) : std::max(_ageUser - 1, MinAge - 1);
  WriteAge();
}

void PopupAgeConsent::SubmitAge(bool isSubmited) {
  _isStartCount = false;
  if (_buttonSubmit) _buttonSubmit->setInteractable(false);
  // A timeout skips this block: the consent is not stored as submitted and no submit event is
  // logged, but the callback below still runs.
  if (isSubmited) {
    DataSdkManager::UserData::SetAgeConsentSubmited(true);
    TrackingData::LogEvent("age_popup_submit", EventParams{{"count", std::to_string(_ageUser)}});
  }
  // Moved into a local first, so the function being run stays alive even if it destroys this
  // popup.
  if (auto cb = std::move(_onDismissed)) cb();
}

void PopupAgeConsent::Hide() {
  if (!IsAlive() || hidden_) return;
  // Set before the rest so that a repeated call logs no second hide event and destroys nothing
  // twice.
  hidden_ = true;
  gameObject()->SetActive(false);
  TrackingData::LogEvent("age_popup_hide", EventParams{{"count", SessionCount()}});
  Destroy(gameObject());
}

void PopupAgeConsent::Build(GameObject& root) {
  root.AddComponent<RectTransform>()->Stretch();
  CreateImage("Dim", &root, {0, 0}, "", {0, 0, 0, 0.8f})->GetComponent<RectTransform>()->Stretch();
  auto* gate = root.AddComponent<PopupAgeConsent>();
  GameObject* panel = CreateImage("Panel", &root, {880, 760}, "panel_popup", {0.2f, 0.22f, 0.32f, 1})->gameObject();
  popup_kit::Label(panel, "Title", "How old are you?", {0, 280}, 60, {800, 100});
  gate->_buttonPrev = popup_kit::Button(panel, "_buttonPrev", "<", {-260, 90}, {140, 140}, "btn_arrow");
  gate->_textAge = popup_kit::Label(panel, "_textAge", "", {0, 90}, 90, {300, 140});
  gate->_buttonNext = popup_kit::Button(panel, "_buttonNext", ">", {260, 90}, {140, 140}, "btn_arrow");
  gate->_textCountDown = popup_kit::Label(panel, "_textCountDown", "", {0, -70}, 36, {800, 70});
  gate->_buttonSubmit = popup_kit::Button(panel, "_buttonSubmit", "Submit", {0, -240}, {360, 120});
  root.SetActive(false);
}
