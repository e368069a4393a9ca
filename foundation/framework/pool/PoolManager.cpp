/*
 * Spawns pooled objects by template name and takes them back for reuse. Spawn resolves a name,
 * SpawnPrefab finds or creates the PrefabPool for that template, and the pool reuses a parked
 * instance or makes a new one. Each spawn raises a serial number stored on the object; delayed
 * despawns and PooledRef compare it to notice that the object has since been taken again.
 * PoolManager maps PoolName values to pools in its Awake, so lookups by name work only after that.
 */
#include "foundation/framework/pool/PoolManager.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"

using engine::GameObject;
using engine::Transform;
using engine::Vec3;

// ---------------------------------------------------------------- PrefabsDict

void PrefabsDict::Add(const std::string& name, const std::string& prefab) {
  // An existing name is overwritten in place, which keeps names unique and their order stable.
  // Remove relies on that uniqueness when it stops at the first match.
  for (auto& [k, v] : items_) {
    if (k == name) {
      v = prefab;
      return;
    }
  }
  items_.emplace_back(name, prefab);
}

bool PrefabsDict::Remove(const std::string& name) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (it->first == name) {
      items_.erase(it);
      return true;
    }
  }
  return false;
}

bool PrefabsDict::ContainsKey(const std::string& name) const { return TryGet(name) != nullptr; }

// The result points into the vector, so it must not be kept across an Add, Remove or Clear.
const std::string* PrefabsDict::TryGet(const std::string& name) const {
  for (auto& [k, v] : items_)
    if (k == name) return &v;
  return nullptr;
}

std::string PrefabsDict::ToString() const {
  std::string s = "[";
  for (size_t i = 0; i < items_.size(); ++i) {
    if (i) s += ", ";
    s += items_[i].first;
  }
  return s + "]";
}

// ---------------------------------------------------------------- PrefabPool

namespace {

// The counter component is added on the first spawn, which leaves the serial at 1. A serial of 0
// therefore means the object was never marked by a pool.
void MarkSpawn(GameObject* go) {
  auto* info = go->GetComponent<PoolInstanceInfo>();
  if (!info) info = go->AddComponent<PoolInstanceInfo>();
  ++info->serial;
}

uint64_t SerialOf(const GameObject* go) {
  auto* info = go ? go->GetComponent<PoolInstanceInfo>() : nullptr;
  return info ? info->serial : 0;
}

}  // namespace

GameObject* PrefabPool::SpawnInstance(Vec3 position, float rotation) {
  for (;;) {
    if (instances.parked().empty()) return SpawnNew(position, rotation);
    bool destroyed = false;
    GameObject* go = instances.TakeParked(destroyed);
    if (destroyed) {
      // Dropped rather than kept live: the next parked one or a new one serves.
      engine::Log::Error("Make sure you didn't delete a despawned instance directly.");
      continue;
    }
    // Position and rotation are set while the object is still parked, so it does not become active
    // at the place of its last use.
    go->transform().setPosition(position);
    go->transform().setRotation(rotation);
    // The serial goes up before activation, so a PooledRef created by code that runs on enable
    // already carries the new number, and older handles are already stale.
    MarkSpawn(go);
    go->SetActive(true);
    return go;
  }
}

GameObject* PrefabPool::SpawnNew(Vec3 position, float rotation) {
  Transform* group = spawnPool ? spawnPool->group : nullptr;
  Vec3 zero{};
  Vec3 d = position - zero;
  // A position practically at zero counts as not given and is replaced by the group's. The test
  // uses squared length, so 1e-10 stands for a distance of 1e-5.
  if (group && d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f) position = group->position();
  // Whole turns count as no rotation as well: 720 leaves a remainder of 0 and takes the group's
  // rotation, while 90 is kept.
  if (group && std::fabs(std::remainder(rotation, 360.0f)) < 1e-4f) rotation = group->rotation();
  // Read before the new instance exists. With four instances counted, the next name ends in 005;
  // numbers above 999 simply grow wider.
  const int number = totalCount() + 1;
  GameObject* go = instances.CreateInstance(position, rotation, group ? group->gameObject() : nullptr);
  if (!go) return nullptr;
  go->setName(fmt::format("{}{:03d}", prefab, number));
  MarkSpawn(go);
  return go;
}

bool PrefabPool::DespawnInstance(GameObject* instance, bool sendEventMessage) {
  // Parking decides the outcome: if it is refused, no message is sent and the active state is left
  // alone.
  if (!instances.Park(instance)) return false;
  // Sent before deactivation, so receivers can still act on the object as it was. The active flag
  // is read afterwards because a receiver may have switched it off already.
  if (sendEventMessage) engine::BroadcastDespawned(instance);
  if (instance->activeSelf()) instance->SetActive(false);
  return true;
}

void PrefabPool::DespawnAll() {
  for (GameObject* go : instances.ParkAll()) {
    engine::BroadcastDespawned(go);
    if (go->activeSelf()) go->SetActive(false);
  }
}

void PrefabPool::SelfDestruct() { instances.DestroyAll(); }

// ---------------------------------------------------------------- SpawnPool

void SpawnPool::Awake() { Initialize(); }

void SpawnPool::OnDestroy() { destroypool(); }

void SpawnPool::Initialize() {
  group = &transform();
  for (const std::string& name : _perPrefabPoolOptions)
    if (!name.empty()) CreatePrefabPool(std::make_unique<PrefabPool>(name));
}

void SpawnPool::destroypool() {
  // Timers go first: a TimedDespawn still waiting would otherwise resume and search pools that are
  // being torn down.
  for (auto& t : timed_) engine::Tasks::Stop(t);
  timed_.clear();
  for (auto& pp : _prefabPools) pp->SelfDestruct();
  _prefabPools.clear();
  prefabs.Clear();
}

void SpawnPool::CreatePrefabPool(std::unique_ptr<PrefabPool> pp) {
  // Keeps one PrefabPool per template name. A duplicate is dropped here along with the pointer
  // that owns it, so repeated entries in the options do no harm.
  if (!pp || GetPrefabPool(pp->prefab)) return;
  pp->spawnPool = this;
  // The name has to be copied before the next line, as pp is empty once it has been moved.
  prefabs.Add(pp->prefab, pp->prefab);
  _prefabPools.push_back(std::move(pp));
}

PrefabPool* SpawnPool::GetPrefabPool(const std::string& templateName) const {
  for (auto& pp : _prefabPools)
    if (pp->prefab == templateName) return pp.get();
  return nullptr;
}

Transform* SpawnPool::Spawn(const std::string& prefabName, Vec3 position, float rotation, Transform* parent) {
  const std::string* prefab = prefabs.TryGet(prefabName);
  if (!prefab) {
    engine::Log::Error("A Prefab with the name '{}' not found. \nPrefabs={}", prefabName, prefabs.ToString());
    return nullptr;
  }
  return SpawnPrefab(*prefab, position, rotation, parent);
}

Transform* SpawnPool::SpawnPrefab(const std::string& templateName, Vec3 position, float rotation, Transform* parent) {
  PrefabPool* pp = GetPrefabPool(templateName);
  if (!pp) {
    CreatePrefabPool(std::make_unique<PrefabPool>(templateName));
    pp = GetPrefabPool(templateName);
    if (!pp) return nullptr;
  }
  GameObject* go = pp->SpawnInstance(position, rotation);
  if (!go) return nullptr;
  Transform& t = go->transform();
  if (parent) {
    // A reused instance may still hang under the parent of its previous use, so without a
    // requested parent it is brought back under the group.
    t.SetParent(parent, true);
  } else if (group && t.parent() != group) {
    t.SetParent(group, true);
  }
  // Comes last, so receivers see the instance active, placed and under its final parent.
  engine::BroadcastSpawned(go, this);
  return &t;
}

bool SpawnPool::IsSpawned(const Transform* instance) const {
  if (!instance) return false;
  for (auto& pp : _prefabPools)
    if (pp->instances.IsLive(instance->gameObject())) return true;
  return false;
}

void SpawnPool::Despawn(Transform* instance) {
  if (!instance) return;
  for (auto& pp : _prefabPools)
    if (pp->instances.IsLive(instance->gameObject())) {
      pp->DespawnInstance(instance->gameObject(), true);
      return;
    }
  // Parked already, or never ours: nothing to do.
}

void SpawnPool::Despawn(Transform* instance, Transform* parent) {
  if (!instance) return;
  // The new parent applies even if the instance then turns out not to be live in this pool.
  instance->SetParent(parent, true);
  Despawn(instance);
}

void SpawnPool::Despawn(Transform* instance, float seconds, Transform* parent) {
  if (!instance) return;
  // Finished timers are swept out on each call, which keeps timed_ from growing with every delayed
  // despawn.
  std::erase_if(timed_, [](const engine::TaskHandle& t) { return !t || !t->Running(); });
  GameObject* go = instance->gameObject();
  // The serial is taken now, so the timer belongs to the current spawn only. Whether a parent was
  // asked for travels separately, because an empty Ref could also mean that the parent was
  // destroyed meanwhile.
  auto t = StartCoroutine(TimedDespawn(go, SerialOf(go), seconds, parent ? parent->gameObject() : nullptr,
                                       parent != nullptr));
  if (t) timed_.push_back(t);
}

engine::Task SpawnPool::TimedDespawn(engine::Ref<GameObject> go, uint64_t serial, float seconds,
                                     engine::Ref<GameObject> parent, bool hasParent) {
  float left = seconds;
  // The frame of the call is not counted. With 0.05 s and frames of 0.02 s, left goes 0.03, 0.01,
  // -0.01 and the despawn falls on the third frame after the call. A delay of zero or less does
  // not wait.
  if (left > 0) co_await engine::NextFrame();
  for (;;) {
    // Stopped by other code, or taken again since: this timer is stale.
    if (!go || !go->activeInHierarchy() || SerialOf(go.get()) != serial) co_return;
    left -= engine::Time::deltaTime();
    if (left <= 0) break;
    co_await engine::NextFrame();
  }
  if (hasParent) {
    if (parent) Despawn(&go->transform(), &parent->transform());
  } else {
    Despawn(&go->transform());
  }
}

void SpawnPool::DespawnAll() {
  for (auto& pp : _prefabPools) pp->DespawnAll();
}

// ---------------------------------------------------------------- PoolManager

void PoolManager::Awake() {
  if (instance_) return;  // a second manager stays idle
  instance_ = this;
  // The list index becomes the key, so ListPool must follow the PoolName values: index 2 is
  // FxPool.
  for (size_t i = 0; i < ListPool.size(); ++i) dicPools[static_cast<int>(i)] = ListPool[i];
}

void PoolManager::OnDestroy() {
  // Only the registered manager clears the slot; destroying an idle second one leaves the first in
  // place.
  if (instance_.get() == this) instance_.reset();
}

SpawnPool* PoolManager::pool(PoolName name) const {
  auto it = dicPools.find(static_cast<int>(name));
  if (it == dicPools.end() || !it->second) {
    engine::Log::Error("PoolManager: no pool {} in the list", static_cast<int>(name));
    return nullptr;
  }
  return it->second;
}

void PoolManager::DespawnAll() {
  for (size_t i = 0; i < dicPools.size(); ++i) {
    auto it = dicPools.find(static_cast<int>(i));
    if (it != dicPools.end() && it->second) it->second->DespawnAll();
  }
}

// ---------------------------------------------------------------- DespawnObj

void DespawnObj::OnEnable() {
  if (pending_) engine::Tasks::Stop(pending_);
  // self is a parameter rather than a capture because a coroutine copies its parameters into its
  // frame, while captures would die with the temporary lambda at the end of this statement.
  pending_ = StartCoroutine([](DespawnObj* self) -> engine::Task {
    co_await engine::WaitSeconds(self->m_TimeDisable);
    if (auto* pm = PoolManager::Instance())
      if (auto* fx = pm->pool(PoolName::FxPool)) fx->Despawn(&self->transform());
  }(this));
}

void DespawnObj::OnDisable() {
  // Stops the countdown of this use, so it cannot cut short the next one.
  if (pending_) engine::Tasks::Stop(pending_);
  pending_.reset();
}

// ---------------------------------------------------------------- PooledRef

PooledRef::PooledRef(GameObject* go) : ref_(go), serial_(SerialOf(go)) {}

// Parking does not change the serial, so the handle still yields a parked object. It turns empty
// at the next spawn, for example when a handle taken at serial 3 meets serial 4.
GameObject* PooledRef::get() const {
  GameObject* go = ref_.get();
  return go && SerialOf(go) == serial_ ? go : nullptr;
}

SpawnPool* PoolOf(PoolName name) {
  auto* pm = PoolManager::Instance();
  return pm ? pm->pool(name) : nullptr;
}
