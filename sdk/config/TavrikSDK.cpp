/*
 * Assembles the game object that carries the SDK's components and runs their start-up as one
 * coroutine. Build hands the settings to their holders and then wakes the object; Awake collects
 * the sibling managers, Start asks the settings whether to begin unprompted, and InitSDK lets the
 * sequence through once. The coroutine deals with consent and tracking permission before it
 * initialises analytics, remote configuration, ads and Facebook.
 */
#include "sdk/config/TavrikSDK.h"

#include <memory>
#include <optional>
#include <string>

#include "engine/core/templates.h"
#include "engine/resources/resources.h"
#include "sdk/ads/AdmobNetworkManager.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/ads/BannerBackground.h"
#include "sdk/ads/IronSourceNetworkManager.h"
#include "sdk/ads/MaxNetworkManager.h"
#include "sdk/ads/SplashLoadingLite.h"
#include "sdk/config/DataSdkManager.h"
#include "sdk/analytics/AnalyticsManager.h"
#include "sdk/analytics/AppsflyerManager.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/config/AppTrackingManager.h"
#include "sdk/config/FacebookManager.h"
#include "sdk/config/GoogleUmpManager.h"
#include "sdk/config/MainThreadExecutor.h"
#include "sdk/config/RemoteConfigDefaultSettings.h"
#include "sdk/config/RemoteConfigManager.h"
#include "sdk/config/SdkSettings.h"
#include "sdk/net/DownloadManager.h"

void TavrikSDK::Awake() {
  MonoSingleton::Awake();
  // A second copy of the singleton stops here with its references unfilled; Start makes the same
  // test, so a copy does not begin the sequence by itself.
  if (!IsInstance()) return;
  if (!_analyticsManager) _analyticsManager = GetComponent<AnalyticsManager>();
  if (!_adsManager) _adsManager = GetComponent<AdsManager>();
  if (!_appTrackingManager) _appTrackingManager = GetComponent<AppTrackingManager>();
  if (!_googleUmpManager) _googleUmpManager = GetComponent<GoogleUmpManager>();
  if (!_remoteConfigManager) _remoteConfigManager = GetComponent<RemoteConfigManager>();
  if (!_facebookManager) _facebookManager = GetComponent<FacebookManager>();
}

void TavrikSDK::Start() {
  if (!IsInstance()) return;
  if (DataSdkManager::IsSdkAutoInit()) InitSDK();
}

void TavrikSDK::InitSDK() {
  if (sequenceStarted_) return;
  // Set before the coroutine starts, so a call to InitSDK made from inside the sequence already
  // finds it true.
  sequenceStarted_ = true;
  StartCoroutine(CoInitSDK());
}

engine::Task TavrikSDK::CoInitSDK() {
  // Shared with the callback rather than kept as a plain local: an answer that comes after the
  // wait has given up still writes to live memory.
  auto consentUpdated = std::make_shared<bool>(false);
  const bool ump = DataSdkManager::IsSdkAutoUmp();
  if (ump && _googleUmpManager) _googleUmpManager->UpdateConsentStatus([consentUpdated] { *consentUpdated = true; });
  if (DataSdkManager::IsSdkAutoAtt() && !AppTrackingManager::IsRequestAuthorized() && _appTrackingManager)
    _appTrackingManager->RequestAuthorization();
  if (ump) {
    // A consent manager that never answers holds the start back by 5 s at most.
    float remaining = 5.0f;
    // Polls in steps of 0.05 s, so 5.0 s makes 100 waits. Repeated float subtraction may leave a
    // tiny remainder instead of 0, and the 1e-4 bound keeps that from adding another wait.
    while (!*consentUpdated && remaining > 1e-4f) {
      co_await engine::WaitSeconds(0.05f);
      remaining -= 0.05f;
    }
    // Runs after an answer and after a time-out alike. Nothing here awaits the outcome, so the
    // initialisers below follow as soon as the call returns.
    if (!GoogleUmpManager::CanRequestAds() && _googleUmpManager) _googleUmpManager->LoadShowConsent();
  }
  if (_analyticsManager) _analyticsManager->Initialize();
  if (_remoteConfigManager) _remoteConfigManager->Initialize();
  if (_adsManager) _adsManager->Initialize();
  if (_facebookManager) _facebookManager->Initialize();
}

namespace {
// The two settings files, read once for each asset folder: every run of a batch
// builds the SDK again from the same files.
struct ReadSettings {
  std::string root;
  SdkSettings settings;
  RemoteConfigDefaultSettings defaults;
};
}  // namespace

engine::GameObject* TavrikSDK::Build() {
  static std::optional<ReadSettings> read;
  // Reads again only when the asset root differs from the remembered one; edits to the files under
  // the same root are not seen by later builds in this process. Build takes both values by copy,
  // so a built SDK cannot alter what is remembered.
  if (!read || read->root != engine::Resources::Root())
    read = ReadSettings{engine::Resources::Root(), SdkSettings::Load("sdk/sdk_settings"),
                        RemoteConfigDefaultSettings::Load("sdk/remote_config_defaults")};
  return Build(read->settings, read->defaults);
}

engine::GameObject* TavrikSDK::Build(SdkSettings settings, RemoteConfigDefaultSettings defaults) {
  engine::GameObject* root = nullptr;
  {
    engine::BuildScope scope;
    root = engine::GameObject::Create("TavrikSDK");
    root->AddComponent<MainThreadExecutor>();
    // The settings are attached inside the scope, before Wake is called, because TavrikSDK::Start
    // depends on them through DataSdkManager.
    root->AddComponent<DataSdkManager>()->sdkSettings = std::make_shared<SdkSettings>(std::move(settings));
    root->AddComponent<GoogleUmpManager>();
    root->AddComponent<AppTrackingManager>();
    root->AddComponent<FirebaseManager>();
    root->AddComponent<AppsflyerManager>();
    root->AddComponent<AnalyticsManager>();
    root->AddComponent<RemoteConfigManager>()->defaultValues =
        std::make_shared<RemoteConfigDefaultSettings>(std::move(defaults));
    root->AddComponent<AdmobNetworkManager>();
    root->AddComponent<IronSourceNetworkManager>();
    root->AddComponent<MaxNetworkManager>();
    root->AddComponent<AdsManager>();
    root->AddComponent<DownloadManager>();
    root->AddComponent<FacebookManager>();
    root->AddComponent<TavrikSDK>();
    BannerBackground::Create(root);
    SplashLoadingLite::RegisterTemplate();
  }
  // Stands after the block because the local scope must have ended first. If a caller's own scope
  // is still active, the object is returned without being woken here.
  if (!engine::BuildScope::Active()) engine::BuildScope::Wake(root);
  return root;
}
