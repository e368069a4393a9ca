#pragma once
#include <string>

#include "engine/core/singleton.h"

// The SDK's object of the first scene. For now it starts remote configuration and the
// ad layer when it starts; consent, analytics and the social SDK come with their own
// managers.
class TavrikSDK : public engine::MonoSingleton<TavrikSDK> {
 public:
  bool autoStart = true;
  void Start() override;

  // Builds the SDK's object as the first scene holds it: the main-thread executor first,
  // then the data store, remote configuration, the three network managers, the ads
  // facade and the banner cover. Settings come from assets/sdk.
  static engine::GameObject* Build();
};
