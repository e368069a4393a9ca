#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/core/templates.h"

// Asynchronous creation of addressable assets, as tasks that the caller runs on one
// of its components. Completion comes on a later frame. A failure is logged and told
// to onFailed (when given), so a caller never waits for an object that will not come.
class AddressableCtrl {
 public:
  using OnInstantiated = std::function<void(engine::GameObject*)>;
  using OnFailed = std::function<void()>;

  static engine::Task InstantiateAsset(std::string address, OnInstantiated onInstantiated, OnFailed onFailed = {});
  static engine::Task InstantiateAsset(std::string address, engine::Transform* parent, OnInstantiated onInstantiated,
                                       OnFailed onFailed = {});

  // T provides `static std::shared_ptr<T> Load(const std::string&)` (none on failure).
  template <typename T>
  static engine::Task LoadAsset(std::string address, std::function<void(std::shared_ptr<T>)> onLoaded,
                                OnFailed onFailed = {}) {
    co_await engine::NextFrame();
    std::shared_ptr<T> asset = T::Load(address);
    if (!asset) {
      engine::Log::Error("AddressableCtrl: could not load '{}'", address);
      if (onFailed) onFailed();
      co_return;
    }
    if (onLoaded) onLoaded(std::move(asset));
  }

  // Gives an instance back (the instantiated map, a skill object).
  static void ReleaseInstance(engine::GameObject* instance);
};
