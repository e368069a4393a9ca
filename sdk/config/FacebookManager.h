#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/singleton.h"
#include "sdk/config/DataSdkManager.h"

namespace engine {
class SocialClient;
}

// The social network's client: initialised at start, told of the app's activation then
// and on every return to the app but the first notice after wake-up.
class FacebookManager : public engine::MonoSingleton<FacebookManager> {
 public:
  std::optional<bool> IsInitialized;
  engine::Event<> OnInitialized;
  bool _isAwake = false;

  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void Initialize(std::function<void()> onInitialized = nullptr);
  static void SetIDFA(bool isEnable);

 private:
  void Complete();
  bool initializing_ = false;
  // The callbacks given to Initialize, for as long as this manager.
  std::vector<engine::Connection> initCallers_;
};
