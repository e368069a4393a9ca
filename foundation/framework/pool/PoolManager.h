#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/pool/pool.h"

enum class PoolName : int32_t { ItemsPool = 0, EnemiesPool = 1, FxPool = 2 };

class SpawnPool;

// Template names a pool knows, in the order they were added.
class PrefabsDict {
 public:
  void Add(const std::string& name, const std::string& prefab);
  bool Remove(const std::string& name);
  bool ContainsKey(const std::string& name) const;
  // Null when absent.
  const std::string* TryGet(const std::string& name) const;
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }
  const std::vector<std::pair<std::string, std::string>>& Items() const { return items_; }
  // "[a, b]"
  std::string ToString() const;

 private:
  std::vector<std::pair<std::string, std::string>> items_;
};

// The live and parked instances of one template.
class PrefabPool {
 public:
  explicit PrefabPool(std::string templateName = {}) : prefab(std::move(templateName)), instances(prefab) {}

  std::string prefab;  // the template's name
  SpawnPool* spawnPool = nullptr;
  bool cullingActive = false;
  engine::InstancePool instances;  // _spawned and _despawned
  bool _preloaded = false;

  int totalCount() const { return instances.totalCount(); }
  engine::GameObject* SpawnInstance(engine::Vec3 position, float rotation);
  engine::GameObject* SpawnNew(engine::Vec3 position, float rotation);
  bool DespawnInstance(engine::GameObject* instance, bool sendEventMessage);
  void DespawnAll();
  void SelfDestruct();
};

// One pool: spawns instances of its templates by name and takes them back for reuse.
class SpawnPool : public engine::Component {
 public:
  engine::Transform* group = nullptr;
  // Editor entries: one per template the pool knows from the start.
  std::vector<std::string> _perPrefabPoolOptions;
  std::vector<std::unique_ptr<PrefabPool>> _prefabPools;
  PrefabsDict prefabs;

  void Awake() override;
  void OnDestroy() override;

  void Initialize();
  void destroypool();

  // By a name the pool knows; an unknown name logs the pool's error and spawns nothing.
  engine::Transform* Spawn(const std::string& prefabName, engine::Vec3 position = {}, float rotation = 0,
                           engine::Transform* parent = nullptr);
  // By template, registering the template on its first spawn.
  engine::Transform* SpawnPrefab(const std::string& templateName, engine::Vec3 position = {}, float rotation = 0,
                                 engine::Transform* parent = nullptr);
  void Despawn(engine::Transform* instance);
  void Despawn(engine::Transform* instance, engine::Transform* parent);
  void Despawn(engine::Transform* instance, float seconds, engine::Transform* parent = nullptr);
  void DespawnAll();
  bool IsSpawned(const engine::Transform* instance) const;
  void CreatePrefabPool(std::unique_ptr<PrefabPool> pp);
  PrefabPool* GetPrefabPool(const std::string& templateName) const;

 private:
  engine::Task TimedDespawn(engine::Ref<engine::GameObject> go, uint64_t serial, float seconds,
                            engine::Ref<engine::GameObject> parent, bool hasParent);
  std::vector<engine::TaskHandle> timed_;
};

// The game's three pools by name.
class PoolManager : public engine::Component {
 public:
  static PoolManager* Instance() { return instance_.get(); }
  // In PoolName order.
  std::vector<SpawnPool*> ListPool;
  std::map<int, SpawnPool*> dicPools;

  // Null, with an error line, for a pool missing from the list.
  SpawnPool* pool(PoolName name) const;
  void DespawnAll();

  void Awake() override;
  void OnDestroy() override;

 private:
  static inline engine::Ref<PoolManager> instance_;
};

// The named pool of the current pool manager; null without one (a bare test scene).
SpawnPool* PoolOf(PoolName name);

// Sends an effect back to FxPool a fixed time after each enable.
class DespawnObj : public engine::Component {
 public:
  float m_TimeDisable = 1;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::TaskHandle pending_;
};

// Spawn count of a pooled instance: a timed despawn started for one spawn never
// parks a later spawn of the same object.
class PoolInstanceInfo : public engine::Component {
 public:
  uint64_t serial = 0;
};

// A handle to one spawn of a pooled object: it reads as empty once the object has
// been destroyed or taken from its pool again by someone else.
class PooledRef {
 public:
  PooledRef() = default;
  explicit PooledRef(engine::GameObject* go);
  explicit PooledRef(engine::Transform* t) : PooledRef(t ? t->gameObject() : nullptr) {}
  engine::GameObject* get() const;
  engine::Transform* transform() const { return get() ? &get()->transform() : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  void reset() {
    ref_.reset();
    serial_ = 0;
  }

 private:
  engine::Ref<engine::GameObject> ref_;
  uint64_t serial_ = 0;
};

// The same handle typed to a component of the pooled object.
template <typename T>
class PooledRefOf {
 public:
  PooledRefOf() = default;
  explicit PooledRefOf(T* item) : spawn_(item ? item->gameObject() : nullptr), item_(item) {}
  T* get() const { return spawn_ ? item_.get() : nullptr; }
  T* operator->() const {
    T* p = get();
    if (!p) engine::DeadRefFailure();
    return p;
  }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const T* p) const { return get() == p; }

 private:
  PooledRef spawn_;
  engine::Ref<T> item_;
};
