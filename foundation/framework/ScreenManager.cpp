/*
 * Collects the screens under the root when the manager wakes and passes popup openings and
 * closings on to the current screen. The collected list is what CheckExistScreen searches first;
 * the popup calls do nothing while there is no current screen.
 */
#include "foundation/framework/ScreenManager.h"

#include "engine/core/world.h"

void ScreenManager::Awake() {
  if (!TakeInstance()) return;
  ExistScreen.clear();
  engine::GameObject* root = parent ? parent->gameObject() : nullptr;
  if (root) {
    int firstActive = -1, active = 0;
    for (int i = 0; i < root->childCount(); ++i) {
      engine::GameObject* child = root->child(i);
      auto* screen = child->GetComponent<BaseScreen>();
      if (!screen) continue;
      ExistScreen.emplace_back(screen);
      if (child->activeSelf()) {
        // This is a child index, not a position in ExistScreen: with a plain child at 0 and the
        // first active screen at 1, it is 1.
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

void ScreenManager::showPopup() {
  if (BaseScreen* s = currentScreen.get()) s->onDisableControl();
}

void ScreenManager::hidePopup() {
  if (BaseScreen* s = currentScreen.get()) s->onEnableControl();
}
