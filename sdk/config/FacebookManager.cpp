/*
 * Starts the social client and answers Initialize callers through OnInitialized. A client that is
 * already running answers within the call; otherwise callers share one pending start. After a
 * failed start IsInitialized holds false, so a later Initialize tries again.
 */
#include "sdk/config/FacebookManager.h"

#include "engine/services/analytics_clients.h"
#include "sdk/analytics/TavrikLogger.h"

namespace {
bool Debug() { return DataSdkManager::Facebook::IsDebugLogEnabled(); }
}

void FacebookManager::Awake() {
  MonoSingleton::Awake();
  if (!IsInstance()) return;
  _isAwake = true;
}

void FacebookManager::Initialize(std::function<void()> onInitialized) {
  if (onInitialized) initCallers_.push_back(OnInitialized.Connect(std::move(onInitialized)));
  if (IsInitialized == true) {
    Complete();
    return;
  }
  if (initializing_) return;  // the running start answers this caller too
  if (Debug()) TavrikLogger::Log("FacebookManager: Initializing");
  auto client = engine::SocialClient::Get();
  if (client->IsInitialized()) {
    client->ActivateApp();
    IsInitialized = true;
    Complete();
    if (Debug()) TavrikLogger::Log("FacebookManager: Already initialized");
    return;
  }
  // Set before Init, because an answer given inside that call resets it; set afterwards, it would
  // stay true and block later starts.
  initializing_ = true;
  // The answer may come after this manager is gone, so the callback checks a Ref.
  engine::Ref<FacebookManager> self(this);
  client->Init([self, client] {
    if (!self) return;
    self->initializing_ = false;
    if (client->IsInitialized()) client->ActivateApp();
    self->IsInitialized = client->IsInitialized();
    self->Complete();
  });
  if (Debug()) TavrikLogger::Log("FacebookManager: Start initialization");
}

void FacebookManager::Complete() {
  if (Debug()) TavrikLogger::Log(std::string("FacebookManager: Initialization ") + (IsInitialized == true ? "succeeded" : "failed"));
  OnInitialized.Raise();
  // Gives each callback one answer; a later Complete does not call it again.
  OnInitialized.Clear();
}

void FacebookManager::OnApplicationPause(bool paused) {
  if (!IsInstance()) return;
  if (!paused && !_isAwake) {
    if (Debug()) TavrikLogger::Log("FacebookManager: Activating Facebook SDK on app resume");
    auto client = engine::SocialClient::Get();
    if (client->IsInitialized()) client->ActivateApp();
  }
  // A pause clears it too: wake, pause, resume activates on that resume.
  _isAwake = false;
}

void FacebookManager::SetIDFA(bool isEnable) { engine::SocialClient::Get()->SetAdvertiserIdCollection(isEnable); }
