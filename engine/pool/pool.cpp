/*
 * Tracks the instances of one template in a live and a parked list, and separately tells listeners
 * in an object's hierarchy that it was spawned or despawned. New instances start live, Park moves
 * one to the end of the parked list, and TakeParked reuses the one parked longest. Moving between
 * the lists sends no broadcast; that is up to the caller.
 */
#include "engine/pool/pool.h"

#include <algorithm>

#include "engine/core/templates.h"

namespace engine {
namespace {

template <typename F>
void ForEachComponent(GameObject* go, F&& f) {
  // Visits an object's own components before those of its children.
  if (!go) return;
  // Index loops: a listener may add components or children.
  for (size_t i = 0; i < go->components().size(); ++i) f(go->components()[i].get());
  for (int i = 0; i < go->childCount(); ++i) ForEachComponent(go->child(i), f);
}

bool Contains(const std::vector<Ref<GameObject>>& list, const GameObject* go) {
  return std::any_of(list.begin(), list.end(), [&](const Ref<GameObject>& r) { return r.get() == go; });
}

bool Remove(std::vector<Ref<GameObject>>& list, const GameObject* go) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == go) {
      list.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace

void BroadcastSpawned(GameObject* object, Component* pool) {
  ForEachComponent(object, [&](Component* c) {
    if (auto* l = GameObject::As<PoolListener>(c)) l->OnSpawned(pool);
  });
}

void BroadcastDespawned(GameObject* object) {
  ForEachComponent(object, [&](Component* c) {
    if (auto* l = GameObject::As<PoolListener>(c)) l->OnDespawned();
  });
}

bool InstancePool::IsLive(const GameObject* go) const { return go && Contains(live_, go); }
bool InstancePool::IsParked(const GameObject* go) const { return go && Contains(parked_, go); }

GameObject* InstancePool::CreateInstance(Vec3 position, float rotation, GameObject* parent) {
  GameObject* go = Templates::Instantiate(templateName_, position, rotation, parent);
  if (go) live_.emplace_back(go);
  return go;
}

GameObject* InstancePool::TakeParked(bool& wasDestroyed) {
  wasDestroyed = false;
  if (parked_.empty()) return nullptr;
  Ref<GameObject> first = parked_.front();
  parked_.erase(parked_.begin());
  if (!first) {
    // Tells a destroyed entry, now dropped, from an empty pool: both return null, but here another
    // call may still find an instance.
    wasDestroyed = true;
    return nullptr;
  }
  live_.push_back(first);
  return first.get();
}

bool InstancePool::Park(GameObject* go) {
  // Only a live instance can be parked, so parking twice adds no duplicate.
  if (!go || !Remove(live_, go)) return false;
  parked_.emplace_back(go);
  return true;
}

std::vector<GameObject*> InstancePool::ParkAll() {
  std::vector<GameObject*> out;
  auto live = std::move(live_);
  live_.clear();
  for (auto& r : live) {
    // Instances destroyed meanwhile are dropped from both lists.
    if (GameObject* go = r.get()) {
      parked_.push_back(r);
      out.push_back(go);
    }
  }
  return out;
}

void InstancePool::DestroyAll() {
  auto all = std::move(live_);
  all.insert(all.end(), parked_.begin(), parked_.end());
  // Emptied before the first Destroy, so code run by it finds no entries here.
  live_.clear();
  parked_.clear();
  for (auto& r : all)
    if (GameObject* go = r.get()) Destroy(go);
}

}  // namespace engine
