#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

// Components that want to hear when their object is taken from a pool or parked in
// it implement this; a component that does not is simply skipped.
class PoolListener {
 public:
  virtual ~PoolListener() = default;
  // `pool` is the pool component that spawned the object (may be null).
  virtual void OnSpawned(Component* /*pool*/) {}
  virtual void OnDespawned() {}
};

// Sends the message to every component of the object and of its children, active or
// not (a parked object is inactive when it hears OnDespawned's counterpart).
void BroadcastSpawned(GameObject* object, Component* pool);
void BroadcastDespawned(GameObject* object);

// The instances of one template: live ones and parked ones, each in the order they
// entered (so the instance taken back first is always the same on a given run).
class InstancePool {
 public:
  explicit InstancePool(std::string templateName) : templateName_(std::move(templateName)) {}

  const std::string& templateName() const { return templateName_; }
  const std::vector<Ref<GameObject>>& live() const { return live_; }
  const std::vector<Ref<GameObject>>& parked() const { return parked_; }
  int totalCount() const { return static_cast<int>(live_.size() + parked_.size()); }

  bool IsLive(const GameObject* go) const;
  bool IsParked(const GameObject* go) const;

  // Builds a new instance of the template under `parent`, at the pose, and counts it
  // live. Null (with the engine's error line) for an unknown template.
  GameObject* CreateInstance(Vec3 position, float rotation, GameObject* parent);
  // Moves the first parked entry to the live list and returns it; `wasDestroyed` tells
  // that its object no longer exists (the entry is then dropped, not kept live).
  GameObject* TakeParked(bool& wasDestroyed);
  // Moves a live instance to the parked list; false when it was not live here.
  bool Park(GameObject* go);
  // Parks every live instance, in order; returns them.
  std::vector<GameObject*> ParkAll();
  // Destroys every instance that still exists and forgets them all.
  void DestroyAll();

 private:
  std::string templateName_;
  std::vector<Ref<GameObject>> live_;
  std::vector<Ref<GameObject>> parked_;
};

}  // namespace engine
