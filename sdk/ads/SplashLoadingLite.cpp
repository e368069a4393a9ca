/*
 * Covers the game with a loading overlay and freezes the time scale until it is hidden.
 * RegisterTemplate builds the objects and hands the component its parts, and Awake notes which
 * texts exist and hides the overlay. Show saves and zeroes the time scale and starts
 * LoadingProgress, which moves the bar and dots by a step count, not by real load progress. Hide
 * stops it and restores the saved scale.
 */
#include "sdk/ads/SplashLoadingLite.h"

#include <fmt/format.h>

#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "sdk/config/ScreenUtils.h"

void SplashLoadingLite::RegisterTemplate() {
  engine::Templates::Register(kTemplate, [](engine::GameObject& root) {
    using namespace engine::ui;
    root.AddComponent<RectTransform>();
    auto* canvas = root.AddComponent<Canvas>();
    canvas->sortingOrder = 1000;  // above every screen, popup and the banner cover
    auto* scaler = root.AddComponent<CanvasScaler>();
    root.AddComponent<GraphicRaycaster>();
    Image* dim = CreateImage("Dim", &root, {0, 0}, "", {0, 0, 0, 0.85f});
    dim->GetComponent<RectTransform>()->Stretch();  // also swallows taps on the game
    Image* frame = CreateImage("ProgressFrame", &root, {700, 40}, "", {0.25f, 0.25f, 0.28f, 1});
    frame->GetComponent<RectTransform>()->setAnchoredPosition({0, -60});
    Image* bar = CreateImage("ProgressBar", frame->gameObject(), {700, 40}, "", {0.95f, 0.75f, 0.2f, 1});
    // The fill amount only has a visible effect on a Filled image; horizontally it runs from 0,
    // empty, to 1, full.
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    bar->setFillAmount(0);
    Text* loading = CreateText("txtLoading", &root, "", 56, {500, 80});
    loading->alignment = TextAnchor::MiddleLeft;
    loading->GetComponent<RectTransform>()->setAnchoredPosition({170, 40});
    // The title has its own text because ShowDots replaces the whole content of txtLoading.
    Text* label = CreateText("txtTitle", &root, "Loading", 56, {300, 80});
    label->alignment = TextAnchor::MiddleRight;
    label->GetComponent<RectTransform>()->setAnchoredPosition({-30, 40});
    Text* percent = CreateText("txtPercent", &root, "0%", 44, {300, 60});
    percent->alignment = TextAnchor::MiddleCenter;
    percent->GetComponent<RectTransform>()->setAnchoredPosition({0, -130});
    auto* self = root.AddComponent<SplashLoadingLite>();
    self->_canvasScaler = scaler;
    self->_progressBar = bar;
    self->_txtLoading = loading;
    self->_txtPercent = percent;
  });
}

void SplashLoadingLite::Awake() {
  // The scaler matches screen height on tablets (1) and width on other devices (0).
  if (_canvasScaler) _canvasScaler->matchWidthOrHeight = ScreenUtils::IsTablet() ? 1.0f : 0.0f;
  // Any negative value means that no time scale is saved, so Hide has nothing to restore.
  _curTimeScale = -1;
  _isHasLoadingTextElement = _txtLoading != nullptr;
  _isHasPercentElement = _txtPercent != nullptr;
  gameObject()->SetActive(false);
}

std::string SplashLoadingLite::GenDots(int n) { return n > 0 ? std::string(static_cast<size_t>(n), '.') : ""; }

void SplashLoadingLite::ShowDots(int n) {
  if (!_isHasLoadingTextElement) return;
  // Reuses one buffer as the dots change; zero or a negative count clears the text.
  _dotsBuilder.assign(n > 0 ? static_cast<size_t>(n) : 0, '.');
  _txtLoading->setText(_dotsBuilder);
}

void SplashLoadingLite::UpdateProgress(float percent) {
  progress_ = percent;
  if (_progressBar) _progressBar->setFillAmount(percent);
  // The cast cuts off the fraction, so 0.5 shows 50% and 0.999 shows 99%; only a full 1 reaches
  // 100%.
  if (_isHasPercentElement) _txtPercent->setText(fmt::format("{}%", static_cast<int>(percent * 100)));
}

void SplashLoadingLite::Show(float maxLoadTime) {
  // An earlier sequence is stopped first, or two would write to the same bar.
  if (_loadingProgressCoroutine) StopCoroutine(_loadingProgressCoroutine);
  _loadingProgressCoroutine.reset();
  _curTimeScale = engine::Time::timeScale();
  engine::Time::setTimeScale(0);
  gameObject()->SetActive(true);
  ShowDots(0);
  UpdateProgress(0);
  _loadingProgressCoroutine = StartCoroutine(LoadingProgress(maxLoadTime));
}

void SplashLoadingLite::Hide() {
  if (_loadingProgressCoroutine) StopCoroutine(_loadingProgressCoroutine);
  _loadingProgressCoroutine.reset();
  UpdateProgress(1);
  // Zero is a valid saved scale, hence >= 0. Resetting to -1 afterwards keeps a second Hide from
  // overwriting a scale the game has set since.
  if (_curTimeScale >= 0) {
    engine::Time::setTimeScale(_curTimeScale);
    _curTimeScale = -1;
  }
  gameObject()->SetActive(false);
}

engine::Task SplashLoadingLite::LoadingProgress(float maxLoadTime) {
  // Real-time steps: the sequence runs while the time scale is 0.
  constexpr float kStep = 0.033f;
  float loaded = 0, textClock = 0;
  int dots = 0;
  // A limit of zero or less skips the loop, so the division below never sees it. Progress stays
  // under 1 here: with a limit of 3, the last value is about 2.97 / 3 = 0.99, and only Hide fills
  // the bar.
  while (loaded < maxLoadTime) {
    UpdateProgress(loaded / maxLoadTime);
    if (_isHasLoadingTextElement) {
      // The clock passes 0.2 after seven steps (7 × 0.033 = 0.231), so the dots change about every
      // 0.23 seconds, running 0, 1, 2, 3 and back to 0.
      if (textClock > 0.2f) {
        dots = dots >= MaxDots ? 0 : dots + 1;
        ShowDots(dots);
        textClock = 0;
      }
      textClock += kStep;
    }
    co_await engine::WaitRealSeconds(kStep);
    loaded += kStep;
  }
  // Ends here; the overlay stays up with the last progress until Hide.
}
