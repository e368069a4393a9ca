#pragma once
#include <string>

#include "engine/core/object.h"
#include "engine/core/singleton.h"
#include "engine/core/task.h"
#include "sdk/config/DataSdkManager.h"
#include "sdk/config/RemoteConfigDefaultSettings.h"
#include "sdk/config/SdkSettings.h"

class AnalyticsManager;
class AdsManager;
class AppTrackingManager;
class GoogleUmpManager;
class RemoteConfigManager;
class FacebookManager;

// The SDK's object of the first scene: it starts consent, tracking permission,
// analytics, remote configuration, ads and the social SDK in a fixed order.
class TavrikSDK : public engine::MonoSingleton<TavrikSDK> {
 public:
  // Set in the editor; found on the same object when left empty.
  engine::Ref<AnalyticsManager> _analyticsManager;
  engine::Ref<AdsManager> _adsManager;
  engine::Ref<AppTrackingManager> _appTrackingManager;
  engine::Ref<GoogleUmpManager> _googleUmpManager;
  engine::Ref<RemoteConfigManager> _remoteConfigManager;
  engine::Ref<FacebookManager> _facebookManager;

  void Awake() override;
  void Start() override;

  // Starts the sequence on demand (builds that switch the automatic start off). Once
  // per run: a call while a sequence runs, or after one, is ignored, so nothing is
  // subscribed, logged or counted twice.
  void InitSDK();
  bool IsSequenceStarted() const { return sequenceStarted_; }

  // Builds the SDK's object as the first scene holds it: the main-thread executor first,
  // then the data store, consent and tracking, the analytics back-ends and facade,
  // remote configuration, the three network managers, the ads facade, the social SDK
  // and the banner cover. Settings come from assets/sdk.
  static engine::GameObject* Build();
  static engine::GameObject* Build(SdkSettings settings, RemoteConfigDefaultSettings defaults);

 private:
  engine::Task CoInitSDK();
  bool sequenceStarted_ = false;
};
