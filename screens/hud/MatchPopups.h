#pragma once
// What the build and upgrade menus share: their templates, the one instance of each that
// the popup manager keeps, and small UI builders.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/connection.h"
#include "engine/core/math.h"
#include "engine/core/templates.h"
#include "foundation/framework/FrameworkTemplates.h"
#include "foundation/framework/PopupManager.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace match_popups {

// The popup manager, with the framework's templates registered when nobody has yet
// (a match run without the boot, as the tests do).
PopupManager* Manager();

// Registers T's template in the popup folder (again after a registry reset) and lists
// it with the popup templates of new managers.
template <typename T>
void RegisterTemplate(engine::Templates::Builder builder) {
  static const std::string path = std::string(kPopupTemplateFolder) + "/" + TypeName<T>();
  if (!engine::Templates::Exists(path)) engine::Templates::Register(path, std::move(builder));
  // The list lives for the run: once is enough.
  static bool listed = false;
  if (!listed) {
    PopupManager::RegisterPrefab<T>(path);
    listed = true;
  }
}

// The manager's resident instance of T; without one, an instance is made from the
// template and parked closed in the manager's cache, as a closed popup is.
template <typename T>
T* Instance(PopupManager* pm) {
  if (!pm) return nullptr;
  if (T* p = pm->Resident<T>()) return p;
  T* p = pm->CheckInstancePopupPrebab<T>();
  if (!p) return nullptr;
  pm->SetResident(p);
  if (!p->isShowed) {
    p->gameObject()->SetActive(false);
    if (std::none_of(pm->cachePopup.begin(), pm->cachePopup.end(),
                     [p](const engine::Ref<BasePopup>& r) { return r.get() == p; }))
      pm->cachePopup.emplace_back(p);
  }
  return p;
}

void SetShown(engine::GameObject* go, bool on);
void SetPlain(engine::ui::Text* label, const std::string& text);
// The localized name of an item kind: its name without "_", then "Name".
std::string ItemName(int tileState);

// Builders of the code-made layouts (sizes in the 1080 x 1920 reference).
engine::ui::Button* PlainButton(const std::string& name, engine::GameObject* parent, engine::Vec2 size,
                                engine::Vec2 at, const std::string& sprite);
engine::ui::Text* Label(const std::string& name, engine::GameObject* parent, engine::Vec2 size, engine::Vec2 at,
                        int fontSize);
engine::ui::Text* KeyedLabel(const std::string& name, engine::GameObject* parent, engine::Vec2 size,
                             engine::Vec2 at, int fontSize, const std::string& key);
// The label (or the button's label) fills itself from the language table by `key`, at
// once and again when the player picks another language; args fill "{0}", "{1}"...
engine::ui::Text* Localize(engine::ui::Text* label, const std::string& key, std::vector<std::string> args = {});
engine::ui::Text* Localize(engine::ui::Button* button, const std::string& key, std::vector<std::string> args = {});
engine::ui::Image* Picture(const std::string& name, engine::GameObject* parent, engine::Vec2 size, engine::Vec2 at,
                           const std::string& sprite);
// A full-screen see-through button behind a panel: a tap beside the panel closes it.
engine::ui::Button* OutsideButton(engine::GameObject* root);

// Click listeners a popup adds when it is enabled and removes when it is disabled, so
// that showing it again never doubles them.
class ButtonListeners {
 public:
  void Add(engine::ui::Button* button, std::function<void()> onClick);
  void Clear();

 private:
  engine::Connections added_;
};

}  // namespace match_popups
