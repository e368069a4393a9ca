#pragma once
// The SDK's analytics managers on an object of their own, over fresh simulated
// services, for suites that check what the game logs.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/services/analytics_clients.h"
#include "engine/services/service_recorder.h"
#include "engine/services/simulated_services.h"
#include "sdk/analytics/AnalyticsManager.h"
#include "sdk/analytics/AppsflyerManager.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/config/DataSdkManager.h"
#include "sdk/config/MainThreadExecutor.h"

namespace analytics_spy {

inline engine::Ref<engine::GameObject>& Root() {
  static engine::Ref<engine::GameObject> root;
  return root;
}

// Call after World::Reset. The attribution back-end starts at once, so what the game
// logs is recorded from the first event on. A given service stands for both the
// analytics and the remote-config client (its script holds the server's values).
inline void Build(std::shared_ptr<engine::SimulatedAnalyticsService> service = nullptr) {
  engine::ResetServiceClients();
  engine::ServiceRecorder::Get().Clear();
  if (service) {
    engine::AnalyticsClient::Install(service);
    engine::RemoteConfigClient::Install(service);
  }
  engine::GameObject* root = nullptr;
  {
    engine::BuildScope scope;
    root = engine::GameObject::Create("Analytics");
    if (!MainThreadExecutor::Instance()) root->AddComponent<MainThreadExecutor>();  // a second would take the object with it
    root->AddComponent<DataSdkManager>()->sdkSettings = std::make_shared<SdkSettings>();
    root->AddComponent<FirebaseManager>();
    root->AddComponent<AppsflyerManager>();
    root->AddComponent<AnalyticsManager>();
  }
  engine::BuildScope::Wake(root);
  AnalyticsManager::Instance()->Initialize();
  Root() = root;
}

// Makes way for the SDK's own object (TavrikSDK::Build), whose managers would
// otherwise be duplicates; the recorder keeps what was logged so far.
inline void Remove() {
  if (Root()) engine::DestroyImmediate(Root().get());
  Root().reset();
}

// The game's events as the attribution service received them, oldest first.
inline std::vector<engine::ServiceRecorder::Line> Events(const std::string& name = "") {
  return engine::ServiceRecorder::Get().Find("attribution", "event", name);
}

// The events one service ("analytics" or "attribution") received, oldest first.
inline std::vector<engine::ServiceRecorder::Line> Sent(const std::string& service, const std::string& name) {
  return engine::ServiceRecorder::Get().Find(service, "event", name);
}

inline int Count(const std::string& name) { return static_cast<int>(Events(name).size()); }

}  // namespace analytics_spy
