/*
 * Takes the player from launch to the menu behind a loading bar. One coroutine runs the steps in
 * order, each adding its share to curPercent, and a step that is skipped adds its share at once so
 * the bar still ends at the same point. Waits for ads and configuration have a time budget, so a
 * silent service delays the launch but does not stop it; the age gate waits for its answer. Update
 * runs alongside and keeps the frame rate and the dots going. The last step gives ads, frame rate
 * and rewards over to the game and removes the splash.
 */
#include "screens/startup/SplashManager.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "foundation/framework/UIHelpers.h"
#include "meta/rewards/GlobalManager.h"
#include "meta/shop/PurchaseService.h"
#include "screens/menu/MainScreen.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/analytics/TrackingData.h"
#include "sdk/config/DataSdkManager.h"
#include "sdk/config/RemoteConfigManager.h"
#include "sdk/config/ScreenUtils.h"

using namespace engine;
using namespace engine::ui;

// ---------------------------------------------------------------- the sequence

void SplashManager::Awake() {
  // The splash must outlive the scene change in step 4, because the coroutine that carries out the
  // later steps belongs to it.
  DontDestroyOnLoad(gameObject());
  Time::setTargetFrameRate(kSplashFrameRate);
  // Tablets scale the layout by screen height (1), phones by width (0).
  if (_canvasScaler) _canvasScaler->matchWidthOrHeight = ScreenUtils::IsTablet() ? 1.0f : 0.0f;
  if (_loadingText) _loadingText->setText("");
  SetFill(0);
}

void SplashManager::Start() { StartCoroutine(StartLoading()); }

void SplashManager::Update() {
  // The main scene's controller raises the rate when it starts, under the splash; the
  // splash keeps 30 until its last step.
  if (Time::targetFrameRate() != kSplashFrameRate) Time::setTargetFrameRate(kSplashFrameRate);
  _timeUpdating += Time::deltaTime();
  if (_timeUpdating <= _timeUpdateLoadingText) return;
  _timeUpdating = 0;
  static constexpr const char* kDots[] = {"", ".", "..", "..."};
  if (_loadingText) _loadingText->setText(kDots[_curNumDots]);
  // Cycles through no dots, one, two and three, then starts again: index 3 is followed by (3 + 1)
  // % 4 = 0.
  _curNumDots = (_curNumDots + 1) % 4;
}

void SplashManager::SetFill(float fill) {
  if (_loadingBar) _loadingBar->setFillAmount(fill);
}

// Fills the bar over the budget and ends early once done reports true; without a done test it runs
// the full budget. The test comes before the first wait, so a step already met costs no frame.
// From 0.2 with a share of 0.3 and a budget of 4 seconds, the bar stands at 0.275 after one second
// and ends at 0.5 either way. The timer is a member, so two steps must not overlap.
Task SplashManager::TimedStep(float share, float budget, std::function<bool()> done) {
  timeStepLoading = 0;
  while (timeStepLoading < budget && !(done && done())) {
    co_await NextFrame();
    timeStepLoading += Time::deltaTime();
    SetFill(curPercent + share * std::min(timeStepLoading, budget) / budget);
  }
  curPercent += share;
  SetFill(curPercent);
}

Task SplashManager::StartLoading() {
  // 1. The ad layer and the remote configuration report, ready or failed.
  timeStartLoading = Time::realtimeSinceStartup();
  curPercent = 0;
  // Held off for the whole splash and allowed again in the last step.
  AdsManager::IsCanShowBackOpenAd = false;
  // The test asks whether both have answered, not whether they succeeded, so a failure also moves
  // the sequence on.
  co_await TimedStep(maxPercentLoadSDK, maxTimeLoadSDK, [] {
    return AdsManager::IsInitialized.has_value() && RemoteConfigManager::IsInitialized().has_value();
  });

  // 2. The splash MREC, loaded over its whole budget on a first launch.
  splashMRecAdName = DataSdkManager::IaaSettings::SplashMRecAdName();
  AdsManager::UpdateAdViewMRec(splashMRecAdName, AdViewOptions(AdUnitPosition::Bottom, 0, -30, false));
  if (!DataSdkManager::UserData::IsAgeConsentSubmited() && AdsManager::GetMRecByName(splashMRecAdName)) {
    isLoadingMrec = false;
    co_await TimedStep(maxPercentLoadMRec, maxTimeLoadMRec, [this] {
      // The test doubles as a poll: it starts the load once, in the first frame in which the ad
      // layer is ready, and returns false so that the whole budget is used.
      if (!isLoadingMrec && AdsManager::IsInitialized.value_or(false)) {
        isLoadingMrec = true;
        AdsManager::LoadMRec(splashMRecAdName);
      }
      return false;
    });
  } else {
    curPercent += maxPercentLoadMRec;
    SetFill(curPercent);
  }

  // 3. The MREC is asked for whether or not it loaded.
  AdsManager::ShowMRec("splash_ad", splashMRecAdName);
  // The bar stands still during this wait, which belongs to no share.
  co_await WaitSeconds(1.5f);

  // 4. The main scene, loaded behind the bar.
  if (!mainScene.empty() && SceneManager::Exists(mainScene)) {
    std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync(mainScene);
    while (op && !op->isDone()) {
      // Progress is measured against 0.9, so 0.45 fills half of this step's share. The full share
      // is set after the loop, whatever was reached here.
      SetFill(curPercent + (op->progress() / 0.9f) * maxPercentLoadScene);
      co_await NextFrame();
    }
  } else {
    // A missing scene is only logged; the sequence still runs to its end.
    Log::Error("SplashManager: the main scene '{}' is not registered", mainScene);
  }
  DataSdkManager::PreloadPrefabResources();
  curPercent += maxPercentLoadScene;
  SetFill(curPercent);

  // 5. The scene settles.
  co_await TimedStep(maxPercentShowScene, maxTimeShowScene, nullptr);

  // 6. The splash ad, when the ad layer wants one this launch.
  AdUnitType adType = AdUnitType::OpenAd;
  isShowSplashAd = AdsManager::IsShowSplashAd(adType, adSplashName);
  // Both are emptied first, so at most one is set below. If neither is, the loading step is
  // skipped and its share added.
  splashOpenAd.reset();
  splashInterAd.reset();
  if (isShowSplashAd && AdsManager::IsInitialized.value_or(false)) {
    if (adType == AdUnitType::OpenAd) {
      splashOpenAd = AdsManager::GetOpenAdByName(adSplashName);
      if (splashOpenAd) AdsManager::LoadOpenAd(adSplashName);
    } else if (adType == AdUnitType::Interstitial) {
      splashInterAd = AdsManager::GetInterstitialByName(adSplashName);
      if (splashInterAd) AdsManager::LoadInterstitial(adSplashName);
    }
  }
  if (splashOpenAd || splashInterAd) {
    co_await TimedStep(maxPercentLoadSplashAd, maxTimeLoadSplashAd, [this] {
      // Either ad ends the wait. One that is still not ready when the budget runs out is tested
      // once more in step 8.
      return (splashOpenAd && splashOpenAd->IsReadyToShow()) || (splashInterAd && splashInterAd->IsReadyToShow());
    });
  } else {
    curPercent += maxPercentLoadSplashAd;
    SetFill(curPercent);
  }

  // 7. The age gate of a first launch; the sequence waits for its answer.
  AdsManager::PreloadAdsManually();
  if (!DataSdkManager::UserData::IsAgeConsentSubmited() && Templates::Exists(_popupAgeConsentPath)) {
    GameObject* gate = Templates::Instantiate(_popupAgeConsentPath, gameObject());
    auto* popup = gate ? gate->GetComponent<PopupAgeConsent>() : nullptr;
    if (popup) {
      gate->setName("PopupAgeConsent");
      popupAgeConsent = gate;
      // Cleared before Show, whose callback sets it; clearing it later could lose the answer.
      isAgeGateDone = false;
      popup->Show([this] { isAgeGateDone = true; });
      // A gate that was destroyed also ends the wait; otherwise the launch would hang here.
      co_await WaitUntil([this] { return isAgeGateDone || !popupAgeConsent; });
      if (auto* p = popupAgeConsent ? popupAgeConsent->GetComponent<PopupAgeConsent>() : nullptr) p->Hide();
      Destroy(popupAgeConsent.get());
      popupAgeConsent.reset();
    }
  }

  // 8. The MREC goes; the splash ad shows when it is ready.
  AdsManager::HideMRec(splashMRecAdName);
  AdsManager::ResetAdViewMRec(splashMRecAdName);
  if (isShowSplashAd) {
    isSplashAdDone = false;
    // The ad may answer after the wait has timed out and the splash is gone, so the callback holds
    // a reference it can test.
    auto done = [self = Ref<SplashManager>(this)](AdShowStatus) {
      if (self) self->isSplashAdDone = true;
    };
    if (splashOpenAd && splashOpenAd->IsReadyToShow()) {
      AdsManager::ShowOpenAd("splash_loading", adSplashName, done);
    } else if (splashInterAd && splashInterAd->IsReadyToShow()) {
      AdsManager::ShowInterstitialImmediately("splash_loading", adSplashName, done);
    }
    // The ad's answer or showTimeOut seconds of frame time ends the wait, whichever comes first.
    float left = showTimeOut;
    while (!isSplashAdDone && left > 0) {
      co_await NextFrame();
      left -= Time::deltaTime();
    }
  }

  // 9. Over to the menu.
  const int duration = static_cast<int>(Time::realtimeSinceStartup() - timeStartLoading);
  // Whole seconds, cut and not rounded: 7.9 is reported as 7.
  TrackingData::LogEvent("splash_loading_end", EventParams{{"duration", std::to_string(duration)}});
  AdsManager::IsCanShowBackOpenAd = true;
  AdsManager::ShowBanner("main");
  if (MainScreen* menu = MainScreen::CheckInstance()) menu->IsCanShowAd = true;
  // Must be followed by switching the object off with no wait between, since Update would set the
  // splash rate again.
  Time::setTargetFrameRate(60);
  gameObject()->SetActive(false);
  Destroy(gameObject());
  // A grant a kill cut short is paid now, and shown with the other rewards.
  PurchaseService::FinishUnfinished();
  GlobalManager::StartShowRewardPopup();
}

// ---------------------------------------------------------------- scene

void SplashManager::RegisterScene() {
  // The gate's template is registered along with the scene, ahead of step 7, which looks for it.
  Templates::Register(kAgeGateTemplate, PopupAgeConsent::Build);
  SceneManager::Register(kScene, [](Scene&) {
    // The reward queue lives for the whole run; it opens at the splash's last step.
    GameObject::Create("GlobalManager")->AddComponent<GlobalManager>();
    Canvas* canvas = CreateCanvas("SplashManager", nullptr, 50);
    GameObject* root = canvas->gameObject();
    auto* splash = root->AddComponent<SplashManager>();
    splash->_canvasScaler = root->GetComponent<CanvasScaler>();
    CreateImage("Background", root, {0, 0}, "bg_splash", {0.08f, 0.08f, 0.14f, 1})
        ->GetComponent<RectTransform>()
        ->Stretch();
    Text* title = CreateText("Title", root, "Room Defence", 110, {1000, 200});
    title->alignment = TextAnchor::MiddleCenter;
    title->GetComponent<RectTransform>()->setAnchoredPosition({0, 300});
    CreateImage("BarBack", root, {800, 50}, "bar_back", {0.2f, 0.2f, 0.25f, 1})
        ->GetComponent<RectTransform>()
        ->setAnchoredPosition({0, -200});
    Image* bar = CreateImage("_loadingBar", root, {800, 50}, "bar_fill", {0.3f, 0.8f, 0.4f, 1});
    // The fill amount shows only on a filled image. The bar has the size and place of BarBack,
    // which shows through where it is not yet filled.
    bar->type = ImageType::Filled;
    bar->GetComponent<RectTransform>()->setAnchoredPosition({0, -200});
    splash->_loadingBar = bar;
    Text* loading = CreateText("LoadingLabel", root, "Loading", 50, {300, 80});
    loading->alignment = TextAnchor::MiddleRight;
    loading->GetComponent<RectTransform>()->setAnchoredPosition({-40, -290});
    // The dots are a text of their own, so the label does not move as they change. The label's box
    // ends at -40 + 150 = 110, just where this one begins (170 - 60).
    splash->_loadingText = CreateText("_loadingText", root, "", 50, {120, 80});
    splash->_loadingText->GetComponent<RectTransform>()->setAnchoredPosition({170, -290});
    // The turning hourglass beside the label.
    Image* glass = CreateImage("loadingIcon", root, {80, 80}, "loading_0");
    glass->raycastTarget = false;
    glass->GetComponent<RectTransform>()->setAnchoredPosition({-150, -290});
    auto* looper = glass->gameObject()->AddComponent<FrameLooper>();
    looper->frames = {"loading_0", "loading_1"};
    looper->frameRate = 0.5f;
  });
}
