#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "foundation/framework/ButtonLook.h"
#include "foundation/framework/Prefab.h"

// A manager's stack of screens or popups, the top one last.
namespace item_stack {

template <typename T>
bool Contains(const std::vector<engine::Ref<T>>& s, const T* x) {
  return std::any_of(s.begin(), s.end(), [x](const engine::Ref<T>& r) { return r.get() == x; });
}

// Drops the items that are gone.
template <typename T>
void Prune(std::vector<engine::Ref<T>>& s) {
  std::erase_if(s, [](const engine::Ref<T>& r) { return !r; });
}

// Brings `top` to the top of the stack: it takes the next position, the others keep
// their order with consecutive positions from the bottom-most one's. `onOther` runs on
// each other item once it has its place, `onTop` on the top one before it takes its own.
template <typename T, typename OnOther, typename OnTop>
void MoveToTop(std::vector<engine::Ref<T>>& stack, T* top, OnOther onOther, OnTop onTop) {
  std::vector<T*> others;
  for (auto& r : stack)
    if (r.get() != top) others.push_back(r.get());
  stack.clear();
  int start = others.empty() ? top->mSortOrder : others.front()->mSortOrder;
  for (size_t i = 0; i < others.size(); ++i) {
    others[i]->ChangeSortOrder(start + static_cast<int>(i));
    onOther(others[i]);
    stack.emplace_back(others[i]);
  }
  onTop(top);
  top->ChangeSortOrder(start + static_cast<int>(others.size()));
  stack.emplace_back(top);
}

}  // namespace item_stack

// What the screen and the popup managers share: one manager of each, built from its
// template on first use and kept across scenes, the templates its items are made from,
// and the canvas order it returns to.
template <typename Self, typename Item>
class StackManager : public engine::Component {
 public:
  engine::ui::Canvas* canvas = nullptr;
  engine::Transform* parent = nullptr;  // the items' root
  std::vector<Prefab<Item>> prefabs;
  // Where an item without a listed template is looked for, as "<folder>/<type>".
  std::string templateFolder;
  int defaultSortingOrder = 0;

  // The manager; built from the template Self::kResourcePath on first use.
  static Self* Instance() {
    if (Self* m = mInstance.get()) return m;
    engine::GameObject* go = engine::Templates::Instantiate(Self::kResourcePath);
    if (!go) {
      engine::Log::Error("{}: the template \"{}\" is missing", TypeName<Self>(), Self::kResourcePath);
      return nullptr;
    }
    go->setName(std::string("[") + Self::kResourcePath + "]");
    engine::DontDestroyOnLoad(go);
    return go->template GetComponent<Self>();
  }
  // The manager when one exists (never creates it).
  static Self* Existing() { return mInstance.get(); }

  // Item templates every new manager lists, in registration order (the game's items
  // register theirs at start-up).
  template <typename C>
  static void RegisterPrefab(const std::string& templateName) {
    DefaultPrefabs().push_back(Prefab<Item>::template Of<C>(templateName));
  }
  static std::vector<Prefab<Item>>& DefaultPrefabs() {
    static auto* list = new std::vector<Prefab<Item>>();
    return *list;
  }

  void ResetOrder() {
    if (canvas) canvas->sortingOrder = defaultSortingOrder;
  }

  void OnDestroy() override {
    if (mInstance.get() == this) mInstance.reset();
  }

  static void FitToRoot(engine::GameObject* go) {
    engine::Transform& t = go->transform();
    t.setLocalPosition({0, 0, 0});
    t.setLocalScale({1, 1, 1});
    if (auto* rt = go->GetComponent<engine::ui::RectTransform>()) rt->Stretch();
  }

 protected:
  // Awake's first step: becomes the manager, or destroys itself when there is one.
  bool TakeInstance() {
    if (Self* other = mInstance.get(); other && other != this) {
      engine::Destroy(gameObject());
      return false;
    }
    mInstance = static_cast<Self*>(this);
    defaultSortingOrder = canvas ? canvas->sortingOrder : 0;
    return true;
  }

  // A new item of type T under the root, from its listed template, else from the
  // template folder; null when there is neither.
  template <typename T>
  engine::GameObject* InstantiateTemplate() {
    engine::GameObject* root = parent ? parent->gameObject() : gameObject();
    engine::GameObject* go = nullptr;
    for (const auto& p : prefabs) {
      if (p.template Is<T>()) {
        go = engine::Templates::Instantiate(p.templateName, root);
        break;
      }
    }
    if (!go && templateFolder.size() >= 2) {
      std::string path = templateFolder + "/" + TypeName<T>();
      if (engine::Templates::Exists(path)) go = engine::Templates::Instantiate(path, root);
    }
    return go;
  }

  // Names, dresses and fits a new item; its T (logged when the template has none).
  template <typename T>
  T* Adopt(engine::GameObject* go) {
    go->setName(TypeName<T>());  // paths in the tree read "Root/<type>"
    button_look::Dress(go);
    FitToRoot(go);
    T* item = go->GetComponent<T>();
    if (!item) engine::Log::Error("{}: the template of {} has no such component", TypeName<Self>(), TypeName<T>());
    return item;
  }

 private:
  static inline engine::Ref<Self> mInstance;
};
