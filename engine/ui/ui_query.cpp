/*
 * Finds UI objects by path, reads what they show and clicks them. The queries resolve their path
 * through Find on each call and keep no cache, so they follow objects that come and go; a missing
 * object gives false, an empty string or zero. Click sends a real pointer click to the element's
 * centre and then checks which object took it.
 */
#include "engine/ui/ui_query.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

GameObject* UiQuery::Find(const std::string& path) {
  GameObject* found = nullptr;
  World::Get().ForEachRoot([&](GameObject* root) {
    const std::string& name = root->name();
    // Root names may contain "/", so the whole name is matched as a prefix instead of splitting
    // the path. For "[Popup/PopupManager]/Title" the name takes 20 characters, the separator is at
    // index 20 and "Title" is looked up below the root.
    if (path.compare(0, name.size(), name) != 0) return true;
    if (path.size() == name.size()) {
      found = root;
      return false;
    }
    // Rejects a root that is only the start of a longer name, such as "Menu" for "MenuBar/Title".
    if (path[name.size()] != '/') return true;
    if (Transform* t = root->transform().Find(path.substr(name.size() + 1))) {
      found = t->gameObject();
      return false;
    }
    // The search goes on after a failed child lookup, since another root with the same name may
    // hold the path.
    return true;
  });
  return found;
}

bool UiQuery::IsActive(const std::string& path) {
  GameObject* go = Find(path);
  return go && go->activeInHierarchy();
}

std::string UiQuery::TextOf(const std::string& path) {
  GameObject* go = Find(path);
  if (!go) return {};
  Text* t = go->GetComponent<Text>();
  if (!t) t = go->GetComponentInChildren<Text>();
  return t ? t->PlainText() : std::string();
}

std::string UiQuery::SpriteOf(const std::string& path) {
  GameObject* go = Find(path);
  Image* img = go ? go->GetComponent<Image>() : nullptr;
  return img ? img->sprite() : std::string();
}

float UiQuery::FillOf(const std::string& path) {
  GameObject* go = Find(path);
  Image* img = go ? go->GetComponent<Image>() : nullptr;
  // Zero also stands for a missing object or image, so it does not prove an empty bar.
  return img ? img->fillAmount() : 0.0f;
}

bool UiQuery::IsInteractable(const std::string& path) {
  GameObject* go = Find(path);
  if (!go || !go->activeInHierarchy()) return false;
  // Searching upwards lets the path of a button's label answer for the button.
  Selectable* s = go->GetComponentInParent<Selectable>();
  return s && s->isActiveAndEnabled() && s->IsInteractable();
}

bool UiQuery::Click(const std::string& path) {
  GameObject* go = Find(path);
  if (!go) {
    Log::Warning("UiQuery: nothing at '{}' to click", path);
    return false;
  }
  auto* rt = go->GetComponent<RectTransform>();
  if (!rt || !go->activeInHierarchy()) return false;
  GameObject* clicked = EventSystem::Click(rt->WorldCenter());
  if (!clicked) return false;
  // The click counts for the element when its handler sits on it or above it.
  for (const GameObject* g = go; g; g = g->parent())
    if (g == clicked) return true;
  return false;
}

std::string UiQuery::PathOf(const GameObject* go) {
  if (!go) return {};
  std::string path = go->name();
  for (const GameObject* g = go->parent(); g; g = g->parent()) path = g->name() + "/" + path;
  return path;
}

}  // namespace engine::ui
