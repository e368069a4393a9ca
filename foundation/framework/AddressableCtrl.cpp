/*
 * Creates objects from templates asynchronously, reports the outcome through one of two callbacks
 * and destroys instances on release.
 */
#include "foundation/framework/AddressableCtrl.h"

#include "engine/core/world.h"

engine::Task AddressableCtrl::InstantiateAsset(std::string address, OnInstantiated onInstantiated, OnFailed onFailed) {
  return InstantiateAsset(std::move(address), nullptr, std::move(onInstantiated), std::move(onFailed));
}

engine::Task AddressableCtrl::InstantiateAsset(std::string address, engine::Transform* parent,
                                               OnInstantiated onInstantiated, OnFailed onFailed) {
  auto op = engine::Templates::InstantiateAsync(address, parent ? parent->gameObject() : nullptr);
  co_await engine::WaitFor(op);
  // A failed operation and a successful one without an object both give null here, so they share
  // the failure path below.
  engine::GameObject* go = op->succeeded() ? op->result() : nullptr;
  if (!go) {
    engine::Log::Error("AddressableCtrl: could not instantiate '{}'", address);
    if (onFailed) onFailed();
    co_return;
  }
  if (onInstantiated) onInstantiated(go);
}

void AddressableCtrl::ReleaseInstance(engine::GameObject* instance) {
  // Null is accepted and does nothing.
  if (instance) engine::Destroy(instance);
}
