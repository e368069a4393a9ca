#pragma once
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

// The one component of type T in the current scene, found on first use. Not kept
// across scene loads: a later instance that wakes takes the slot over.
template <typename T>
class Singleton : public Component {
 public:
  static T* Instance() {
    if (!instance_) instance_ = FindObjectOfType<T>();
    return instance_.get();
  }

  void Awake() override { instance_ = GetComponent<T>(); }
  void OnDestroy() override { instance_.reset(); }

 private:
  static inline Ref<T> instance_;
};

// A component that lives for the whole run: the first instance to wake stays across
// scene loads, and every later duplicate destroys its own object.
template <typename T>
class MonoSingleton : public Component {
 public:
  static T* Instance() { return instance_.get(); }

  void Awake() override {
    if (T* current = instance_.get(); current && current->gameObject() != gameObject()) {
      Destroy(gameObject());
      return;
    }
    instance_ = static_cast<T*>(this);
    DontDestroyOnLoad(gameObject());
  }

 protected:
  // True when this object is the instance that stayed (duplicates are being destroyed).
  bool IsInstance() const { return instance_.get() == static_cast<const T*>(this); }

 private:
  static inline Ref<T> instance_;
};

}  // namespace engine
