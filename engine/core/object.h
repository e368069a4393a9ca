#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component_types.h"
#include "engine/core/math.h"

namespace engine {

class GameObject;
class Component;
class Scene;
class World;
struct TaskState;

// Shared by an object and every weak handle to it; cleared when the object is destroyed.
struct LifeToken {
  bool alive = true;
};

// Base of everything the world owns: game objects and components.
class Object {
 public:
  Object() : token_(std::make_shared<LifeToken>()) {}
  virtual ~Object() { token_->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::shared_ptr<LifeToken>& Token() const { return token_; }
  bool IsAlive() const { return token_->alive; }

 private:
  friend class World;
  std::shared_ptr<LifeToken> token_;
};

// Logs and aborts: a dead or empty handle was dereferenced.
[[noreturn]] void DeadRefFailure();

// Weak handle: reads as empty once the object has been destroyed.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* p) : ptr_(p), token_(p ? p->Token() : nullptr) {}  // NOLINT
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}  // NOLINT

  T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
  // A dead or empty handle is a checked failure, never a null dereference: test it, or
  // take get(), where the object may be gone.
  T* operator->() const {
    T* p = get();
    if (!p) DeadRefFailure();
    return p;
  }
  T& operator*() const {
    T* p = get();
    if (!p) DeadRefFailure();
    return *p;
  }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() {
    ptr_ = nullptr;
    token_.reset();
  }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

// Position, z rotation in degrees and scale, relative to the parent game object.
class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) {
    localPosition_ = p;
    Changed();
  }
  float localRotation() const { return localRotation_; }
  void setLocalRotation(float degrees) {
    localRotation_ = degrees;
    Changed();
  }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) {
    localScale_ = s;
    Changed();
  }
  // Grows whenever the world pose may have changed: a reader that keeps the value it
  // saw with the pose knows at a glance whether to read it again.
  uint32_t version() const { return version_; }

  Vec3 position() const;
  void setPosition(Vec3 p);
  float rotation() const;
  void setRotation(float degrees);
  Vec3 lossyScale() const;

  // Maps a point from this transform's local space to world space and back.
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  void Translate(Vec3 delta) { setPosition(position() + delta); }

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform* GetChild(int index) const;
  Transform* Find(const std::string& path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();

 private:
  friend class World;
  // The world pose, kept until this transform or an ancestor changes. A dirty
  // transform has only dirty descendants, so marking stops at the first dirty one.
  struct Pose {
    Vec3 position{};
    float rotation = 0;
    Vec3 scale{1, 1, 1};
    float cos = 1, sin = 0;        // of the rotation, when a child or a mapping asks
    float invCos = 1, invSin = 0;  // of its opposite, for the inverse mapping
  };
  const Pose& pose() const {
    if (dirty_) Refresh();
    return pose_;
  }
  // With the turn's cosine and sine, which only mappings and children need.
  const Pose& turnedPose() const {
    if (dirty_ || turnDirty_) RefreshTurn();
    return pose_;
  }
  void Refresh() const;
  void RefreshTurn() const;
  void RefreshInverse() const;
  void Changed() {
    ++version_;
    if (!dirty_) MarkDirty();
  }
  // Marks this transform and its descendants (after a change of parent, too).
  void MarkDirty();
  void MarkChildrenDirty();

  GameObject* owner_;
  Vec3 localPosition_{};
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
  mutable Pose pose_;
  mutable bool dirty_ = true;
  mutable bool turnDirty_ = true;
  mutable bool inverseDirty_ = true;
  uint32_t version_ = 0;
};

// Base of every behaviour placed on a game object. The world calls the handlers in
// this order: Awake once at the first activation; OnEnable on every inactive-to-active
// change; Start once before the first Update; Update, LateUpdate and FixedUpdate while
// active and enabled; OnDisable on every deactivation and before OnDestroy.
class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Resumable per-frame tasks owned by this component; stopped when it is disabled
  // or destroyed.
  std::shared_ptr<TaskState> StartCoroutine(class Task task);
  void StopCoroutine(const std::shared_ptr<TaskState>& task);
  void StopAllCoroutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class World;
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startPending_ = false;
  bool registered_ = false;
  bool destroyMarked_ = false;
  uint8_t steps_ = 0b111;  // the steps its class overrides (fixed, frame, late)
  int regIndex_[3] = {-1, -1, -1};  // place in each step's list
  int typeId_ = -1;    // its class in the world's index
  int typeSlot_ = -1;  // its place there
  std::vector<std::shared_ptr<TaskState>> tasks_;
};

namespace detail {
// Whether T overrides a step of Component; an override out of reach counts as one.
#define ENGINE_OVERRIDES(step)                                                       \
  template <typename T>                                                            \
  constexpr bool Overrides##step() {                                               \
    if constexpr (requires { &T::step; })                                          \
      return !std::is_same_v<decltype(&T::step), void (Component::*)()>;           \
    else                                                                           \
      return true;                                                                 \
  }
ENGINE_OVERRIDES(FixedUpdate)
ENGINE_OVERRIDES(Update)
ENGINE_OVERRIDES(LateUpdate)
#undef ENGINE_OVERRIDES

template <typename T>
constexpr uint8_t StepsOf() {
  return static_cast<uint8_t>((OverridesFixedUpdate<T>() ? 1 : 0) | (OverridesUpdate<T>() ? 2 : 0) |
                              (OverridesLateUpdate<T>() ? 4 : 0));
}
}  // namespace detail

// The children of an object or the roots of a scene, in order. Taking one out leaves a
// hole that the next read squeezes out, so that taking out many costs one pass; an
// object's sibling index is its slot, renumbered by the squeeze.
class ObjectList {
 public:
  using Item = std::unique_ptr<GameObject>;
  size_t size() const { return Settled().size(); }
  bool empty() const { return Settled().empty(); }
  const Item& operator[](size_t i) const { return Settled()[i]; }
  const Item& back() const { return Settled().back(); }
  auto begin() const { return Settled().begin(); }
  auto end() const { return Settled().end(); }
  // The list with its holes squeezed out, for changes other than taking one out.
  std::vector<Item>& Settled() const { return holes_ == 0 ? items_ : Squeezed(); }
  // The object in a slot, holes and all.
  GameObject* AtSlot(size_t slot) const { return slot < items_.size() ? items_[slot].get() : nullptr; }
  Item Take(size_t slot);
  // The list as it is, for appending only: a new last slot keeps every other slot.
  std::vector<Item>& RawForAppend() { return items_; }
  void clear() {
    items_.clear();
    holes_ = 0;
  }

 private:
  std::vector<Item>& Squeezed() const;
  mutable std::vector<Item> items_;
  mutable size_t holes_ = 0;
};

class GameObject : public Object {
 public:
  // Creates an object under `parent` (a root of the active scene when null). Outside
  // a template build it is live at once: components added to it wake immediately.
  static GameObject* Create(const std::string& name, GameObject* parent = nullptr);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(const std::string& t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int l) { layer_ = l; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  // Null (logged) for an index outside the children.
  GameObject* child(int index) const;
  Scene* scene() const;

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    raw->steps_ = detail::StepsOf<T>();
    raw->typeId_ = component_types::IdOf<T>();
    AttachComponent(std::move(c));
    return raw;
  }

  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = As<T>(c.get()); t && !c->destroyMarked_) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = As<T>(c.get()); t && !c->destroyMarked_) out.push_back(t);
    return out;
  }
  // The component as a T, or null: dynamic_cast's answer, from the class's table.
  template <typename T>
  static T* As(Component* c) {
    if (c->typeId_ < 0) return dynamic_cast<T*>(c);
    if (!component_types::IsA<T>(c->typeId_)) return nullptr;
    if constexpr (requires { static_cast<T*>(c); }) {
      return static_cast<T*>(c);
    } else {
      return dynamic_cast<T*>(c);  // an interface beside Component
    }
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : children_)
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = As<T>(c.get()); t && !c->destroyMarked_) out.push_back(t);
    for (auto& child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren<T>(out, includeInactive);
    return out;
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  bool IsDestroyMarked() const { return destroyMarked_; }

 private:
  friend class World;
  friend class Transform;
  friend class Scene;
  friend class ObjectList;
  explicit GameObject(std::string name);
  void AttachComponent(std::unique_ptr<Component> c);

  // What a frame step reads comes first, in as few cache lines as it can.
  GameObject* parent_ = nullptr;
  ObjectList children_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool building_ = false;  // inside a template build: no lifecycle yet
  bool destroyMarked_ = false;
  int siblingIndex_ = 0;  // place in the parent's children or the scene's roots
  Transform transform_{this};
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  Scene* scene_ = nullptr;  // set on roots
  std::vector<std::unique_ptr<Component>> components_;
};

// The frame step's own calls, inline: a root's world pose is its local one, with no
// look at the cache at all; a child's is its parent's applied to its local one.
inline Vec3 Transform::position() const { return owner_->parent_ ? pose().position : localPosition_; }
inline void Transform::setPosition(Vec3 p) {
  localPosition_ = owner_->parent_ ? owner_->parent_->transform_.InverseTransformPoint(p) : p;
  Changed();
}

inline Transform& Component::transform() const { return gameObject_->transform(); }

inline Transform* Transform::parent() const { return owner_->parent_ ? &owner_->parent_->transform_ : nullptr; }

inline void Transform::MarkDirty() {
  dirty_ = true;
  if (!owner_->children_.empty()) MarkChildrenDirty();
}

inline void Transform::Refresh() const {
  if (const Transform* p = parent()) {
    const Pose& pp = p->turnedPose();
    pose_.rotation = pp.rotation + localRotation_;
    pose_.scale = Vec3::Scale(pp.scale, localScale_);
    Vec3 scaled{localPosition_.x * pp.scale.x, localPosition_.y * pp.scale.y, localPosition_.z * pp.scale.z};
    pose_.position = {pp.position.x + scaled.x * pp.cos - scaled.y * pp.sin,
                      pp.position.y + scaled.x * pp.sin + scaled.y * pp.cos, pp.position.z + scaled.z};
  } else {
    pose_.position = localPosition_;
    pose_.rotation = localRotation_;
    pose_.scale = localScale_;
  }
  dirty_ = false;
  turnDirty_ = true;
  inverseDirty_ = true;
}

inline Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  if (dirty_ || inverseDirty_) RefreshInverse();
  const Pose& p = pose_;
  float c = p.invCos, sn = p.invSin;
  Vec3 d = world - p.position;
  Vec3 rot{d.x * c - d.y * sn, d.x * sn + d.y * c, d.z};
  // v / 1 is v exactly: the common unscaled parent skips the division.
  auto safe = [](float v, float k) { return k == 1.0f ? v : std::fabs(k) > 1e-9f ? v / k : 0.0f; };
  return {safe(rot.x, p.scale.x), safe(rot.y, p.scale.y), safe(rot.z, p.scale.z)};
}

template <typename T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

// Deferred to the end of the frame, children included; calling it twice is harmless.
void Destroy(GameObject* object);
void Destroy(Component* component);
// At once (the world's own teardown and tests).
void DestroyImmediate(GameObject* object);
// Keeps a root object (or the root of this object) across scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine
