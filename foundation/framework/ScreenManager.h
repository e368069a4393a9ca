#pragma once
#include <string>
#include <vector>

#include "foundation/framework/BaseScreen.h"
#include "foundation/framework/StackManager.h"

// Owns the screen root: finds screens by type (under the root, in its cache) or
// creates them from templates, keeps their stack and the current screen, and switches
// the current screen's controls off while popups are open.
class ScreenManager : public StackManager<ScreenManager, BaseScreen> {
 public:
  static constexpr const char* kResourcePath = "Prefabs/ScreenManager";

  engine::Ref<BaseScreen> currentScreen;
  std::vector<engine::Ref<BaseScreen>> screenStacks;
  std::vector<engine::Ref<BaseScreen>> cacheScreen;
  std::vector<engine::Ref<BaseScreen>> ExistScreen;

  template <typename T>
  T* CheckExistScreen() {
    for (auto* list : {&ExistScreen, &cacheScreen}) {
      for (auto it = list->begin(); it != list->end(); ++it) {
        if (T* s = dynamic_cast<T*>(it->get())) {
          list->erase(it);
          return s;
        }
      }
    }
    return nullptr;
  }

  template <typename T>
  T* CheckInstanceScreen() {
    engine::GameObject* go = InstantiateTemplate<T>();
    if (!go) {
      engine::Log::Error("ScreenManager: the screen {} is not under the root, in the cache or among the templates",
                         TypeName<T>());
      return nullptr;
    }
    return Adopt<T>(go);
  }

  // Called when the first popup opens and when the last one closes.
  void showPopup();
  void hidePopup();

  void Awake() override;
};

// Typed access to a screen class: found under the root or in the cache, or created.
template <typename T>
class SingletonScreen : public BaseScreen {
 public:
  static T* Instance() {
    if (T* s = _instance.get()) return s;
    ScreenManager* m = ScreenManager::Instance();
    if (!m) return nullptr;
    T* s = m->CheckExistScreen<T>();
    if (!s) s = m->CheckInstanceScreen<T>();
    _instance = s;
    return s;
  }
  // Like Instance, without creating the screen.
  static T* CheckInstance() {
    if (T* s = _instance.get()) return s;
    ScreenManager* m = ScreenManager::Instance();
    if (!m) return nullptr;
    T* s = m->CheckExistScreen<T>();
    _instance = s;
    return s;
  }

 protected:
  static inline engine::Ref<T> _instance;
};

// An empty screen (the framework's placeholder screen).
class TmpScreen : public SingletonScreen<TmpScreen> {};
