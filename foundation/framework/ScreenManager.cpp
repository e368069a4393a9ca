/*
 * Creates the screen manager on demand from its template, keeps a single registered instance and
 * collects the screens placed under its root. Instance() returns the registered manager or
 * instantiates the template, and Awake claims the shared reference that later calls read until
 * OnDestroy gives it up. The screens collected in Awake are the first place the typed lookups
 * search before they build anything.
 */
#include "foundation/framework/ScreenManager.h"

#include "engine/core/world.h"

// Built on the first call, so screens can register during static initialisation in any order; the
// list is never freed.
std::vector<Prefab<BaseScreen>>& ScreenManager::DefaultPrefabs() {
  static auto* list = new std::vector<Prefab<BaseScreen>>();
  return *list;
}

ScreenManager* ScreenManager::Instance() {
  if (ScreenManager* m = mInstance.get()) return m;
  engine::GameObject* go = engine::Templates::Instantiate(kResourcePath);
  if (!go) {
    engine::Log::Error("ScreenManager: the template \"{}\" is missing", kResourcePath);
    return nullptr;
  }
  go->setName(std::string("[") + kResourcePath + "]");
  engine::DontDestroyOnLoad(go);
  return go->GetComponent<ScreenManager>();
}

void ScreenManager::Awake() {
  // A duplicate removes its own object and leaves before touching the shared reference.
  if (ScreenManager* other = mInstance.get(); other && other != this) {
    engine::Destroy(gameObject());
    return;
  }
  mInstance = this;
  defaultSortingOrder = canvas ? canvas->sortingOrder : 0;
  ExistScreen.clear();
  engine::GameObject* root = parent ? parent->gameObject() : nullptr;
  if (root) {
    // firstActive is a child index, not a position in ExistScreen. With children background, A
    // (off), B (on), C (on) it is 2 and active is 2, so child 3 is switched off.
    int firstActive = -1, active = 0;
    for (int i = 0; i < root->childCount(); ++i) {
      engine::GameObject* child = root->child(i);
      auto* screen = child->GetComponent<BaseScreen>();
      if (!screen) continue;
      ExistScreen.emplace_back(screen);
      if (child->activeSelf()) {
        if (firstActive < 0) firstActive = i;
        ++active;
      }
    }
    // Of several active screens only the first stays active.
    if (active > 1)
      for (int i = firstActive + 1; i < root->childCount(); ++i) root->child(i)->SetActive(false);
  }
  engine::DontDestroyOnLoad(gameObject());
}

void ScreenManager::OnDestroy() {
  // A destroyed duplicate must not clear the reference to the manager still in use.
  if (mInstance.get() == this) mInstance.reset();
}

void ScreenManager::showPopup() {
  if (BaseScreen* s = currentScreen.get()) s->onDisableControl();
}

void ScreenManager::hidePopup() {
  if (BaseScreen* s = currentScreen.get()) s->onEnableControl();
}

void ScreenManager::ResetOrder() {
  if (canvas) canvas->sortingOrder = defaultSortingOrder;
}

void ScreenManager::FitToRoot(engine::GameObject* go) {
  engine::Transform& t = go->transform();
  t.setLocalPosition({0, 0, 0});
  t.setLocalScale({1, 1, 1});
  if (auto* rt = go->GetComponent<engine::ui::RectTransform>()) rt->Stretch();
}
