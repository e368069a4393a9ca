#pragma once
#include <functional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/singleton.h"
#include "sdk/config/DataSdkManager.h"

// Tracking authorization. On this platform it is granted at once.
class AppTrackingManager : public engine::MonoSingleton<AppTrackingManager> {
 public:
  enum class Status { NOT_SUPPORTED = -1, DENIED = 0, AUTHORIZED = 1, NOT_DETERMINED = 2, RESTRICTED = 3 };

  static inline bool cachedRequestAuthorized = false;
  // Callbacks of every request so far; a later request raises them all again.
  engine::Event<> OnRequestATTrackingCompleted;

  static bool IsRequestAuthorized() {
    cachedRequestAuthorized = true;
    return true;
  }
  static Status GetAuthorizationStatus() { return Status::AUTHORIZED; }
  void RequestAuthorization(std::function<void()> onRequestATTrackingComplete = nullptr);

 private:
  std::vector<engine::Connection> requesters_;
};
