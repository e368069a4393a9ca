#include "sdk/config/TavrikSDK.h"

#include <memory>

#include "engine/core/templates.h"
#include "sdk/ads/AdmobNetworkManager.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/ads/BannerBackground.h"
#include "sdk/ads/IronSourceNetworkManager.h"
#include "sdk/ads/MaxNetworkManager.h"
#include "sdk/config/DataSdkManager.h"
#include "sdk/config/MainThreadExecutor.h"
#include "sdk/config/RemoteConfigDefaultSettings.h"
#include "sdk/config/RemoteConfigManager.h"
#include "sdk/config/SdkSettings.h"

void TavrikSDK::Start() {
  if (!IsInstance() || !autoStart) return;
  if (auto* remote = RemoteConfigManager::Instance()) remote->Initialize();
  if (auto* ads = AdsManager::Instance()) ads->Initialize();
}

engine::GameObject* TavrikSDK::Build() {
  engine::GameObject* root = nullptr;
  {
    engine::BuildScope scope;
    root = engine::GameObject::Create("TavrikSDK");
    root->AddComponent<MainThreadExecutor>();
    root->AddComponent<DataSdkManager>()->sdkSettings =
        std::make_shared<SdkSettings>(SdkSettings::Load("sdk/sdk_settings"));
    root->AddComponent<RemoteConfigManager>()->defaultValues =
        std::make_shared<RemoteConfigDefaultSettings>(RemoteConfigDefaultSettings::Load("sdk/remote_config_defaults"));
    root->AddComponent<AdmobNetworkManager>();
    root->AddComponent<IronSourceNetworkManager>();
    root->AddComponent<MaxNetworkManager>();
    root->AddComponent<AdsManager>();
    root->AddComponent<TavrikSDK>();
    engine::GameObject::Create("BannerCover", root)->AddComponent<BannerBackground>();
  }
  if (!engine::BuildScope::Active()) engine::BuildScope::Wake(root);
  return root;
}
