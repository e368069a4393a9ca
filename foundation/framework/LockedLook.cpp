/*
 * Ties the greyed look of an object to a padlock child. Enabling or disabling the Padlock
 * component switches a Greyscale on its parent, so the helpers only create the mark and toggle its
 * active state.
 */
#include "foundation/framework/LockedLook.h"

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"

using engine::GameObject;
using engine::ui::Greyscale;

void Padlock::Grey(bool on) {
  GameObject* target = gameObject()->parent();
  if (!target) return;
  auto* g = target->GetComponent<Greyscale>();
  // Added on first use and reused afterwards, so repeated locking only flips its enabled flag.
  if (!g) g = target->AddComponent<Greyscale>();
  g->setEnabled(on);
}

namespace locked_look {

void MarkLock(GameObject* lock) {
  if (!lock || lock->GetComponent<Padlock>()) return;
  // The mark gets its own Greyscale with grey off before Padlock is added, because enabling
  // Padlock greys the parent it sits under.
  lock->AddComponent<Greyscale>()->grey = false;
  lock->AddComponent<Padlock>();
}

engine::ui::Image* CreatePadlock(const std::string& name, GameObject* parent, engine::Vec2 size, engine::Vec2 at) {
  engine::ui::Image* lock = engine::ui::CreateImage(name, parent, size, kPadlockSprite);
  lock->raycastTarget = false;
  lock->GetComponent<engine::ui::RectTransform>()->setAnchoredPosition(at);
  MarkLock(lock->gameObject());
  return lock;
}

void SetLocked(GameObject* target, bool locked, engine::Vec2 size, engine::Vec2 at) {
  if (!target) return;
  Padlock* lock = nullptr;
  // Searches direct children only and stops at the first mark. An existing one keeps its own size
  // and place; `size` and `at` count only on creation.
  for (int i = 0; i < target->childCount() && !lock; ++i) lock = target->child(i)->GetComponent<Padlock>();
  if (!lock) {
    if (!locked) return;
    lock = CreatePadlock("Padlock", target, size, at)->GetComponent<Padlock>();
  }
  lock->gameObject()->SetActive(locked);
}

}  // namespace locked_look
