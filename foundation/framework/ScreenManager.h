#pragma once
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "foundation/framework/BaseScreen.h"
#include "foundation/framework/ButtonLook.h"
#include "foundation/framework/Prefab.h"

// Owns the screen root: finds screens by type (under the root, in its cache) or
// creates them from templates, keeps their stack and the current screen, and switches
// the current screen's controls off while popups are open.
class ScreenManager : public engine::Component {
 public:
  static constexpr const char* kResourcePath = "Prefabs/ScreenManager";

  engine::ui::Canvas* canvas = nullptr;
  engine::Transform* parent = nullptr;
  engine::Ref<BaseScreen> currentScreen;
  std::string pathResScreenPrefabs;
  std::vector<Prefab<BaseScreen>> prefabs;
  std::vector<engine::Ref<BaseScreen>> screenStacks;
  std::vector<engine::Ref<BaseScreen>> cacheScreen;
  std::vector<engine::Ref<BaseScreen>> ExistScreen;
  int defaultSortingOrder = 0;

  // The manager; built from the template "Prefabs/ScreenManager" on first use.
  static ScreenManager* Instance();
  // The manager when one exists (never creates it).
  static ScreenManager* Existing() { return mInstance.get(); }

  // Screen templates every new manager lists, in registration order (the game's
  // screens register theirs at start-up).
  template <typename C>
  static void RegisterPrefab(const std::string& templateName) {
    DefaultPrefabs().push_back(Prefab<BaseScreen>::Of<C>(templateName));
  }
  static std::vector<Prefab<BaseScreen>>& DefaultPrefabs();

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
    engine::GameObject* root = parent ? parent->gameObject() : gameObject();
    engine::GameObject* go = nullptr;
    for (const auto& p : prefabs) {
      if (p.template Is<T>()) {
        go = engine::Templates::Instantiate(p.templateName, root);
        break;
      }
    }
    if (!go && pathResScreenPrefabs.size() >= 2) {
      std::string path = pathResScreenPrefabs + "/" + TypeName<T>();
      if (engine::Templates::Exists(path)) go = engine::Templates::Instantiate(path, root);
    }
    if (!go) {
      engine::Log::Error("ScreenManager: the screen {} is not under the root, in the cache or among the templates",
                         TypeName<T>());
      return nullptr;
    }
    go->setName(TypeName<T>());  // paths in the tree read "Root/<type>"
    button_look::Dress(go);
    FitToRoot(go);
    T* screen = go->GetComponent<T>();
    if (!screen) engine::Log::Error("ScreenManager: the template of {} has no such component", TypeName<T>());
    return screen;
  }

  // Called when the first popup opens and when the last one closes.
  void showPopup();
  void hidePopup();
  void ResetOrder();

  void Awake() override;
  void OnDestroy() override;

  static void FitToRoot(engine::GameObject* go);

 private:
  static inline engine::Ref<ScreenManager> mInstance;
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
