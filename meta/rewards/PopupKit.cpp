/*
 * Builds the common pieces of popup templates in code: panels, buttons, labels, bars and boxes,
 * each created under a parent and then moved to its anchored position. It also registers
 * templates, looks up localized text and maps resources to icon names. The builders return what
 * they made, so callers can attach further children or keep the reference.
 */
#include "meta/rewards/PopupKit.h"

#include "engine/core/templates.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/MutilLanguage.h"
#include "foundation/framework/FrameworkTemplates.h"

using namespace engine;

namespace popup_kit {

void Register(const std::string& name, std::function<void(GameObject&)> build) {
  // The root gets its stretched rectangle before `build` runs, so the callback can add children to
  // it and must not add another one.
  Templates::Register(std::string(kPopupTemplateFolder) + "/" + name, [build](GameObject& root) {
    root.AddComponent<ui::RectTransform>()->Stretch();
    build(root);
  });
}

std::string Localized(const std::string& key, const std::vector<std::string>& args) {
  // An empty table is taken as not loaded yet, so the first lookup loads it.
  if (MutilLanguage::Instance()->dicStringCurr.empty()) MutilLanguage::Instance()->initRes();
  const std::string text = MutilLanguage::getStringWithKey(key);
  // Text without arguments skips Format and is returned as stored, placeholders included.
  return args.empty() ? text : MutilLanguage::Format(text, args);
}

std::string IconOf(RES_type type) {
  switch (type) {
    case RES_type::GOLD: return "icon_gold";
    case RES_type::GEM: return "icon_gem";
    case RES_type::TICKET: return "icon_ticket";
    case RES_type::ENERGY: return "icon_energy";
    default: return "icon_gift";
  }
}

void SetShown(GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
void SetShown(Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}

// `go` must not be null; an object without a RectTransform is left where it is.
void Place(GameObject* go, Vec2 at) {
  if (auto* rt = go->GetComponent<ui::RectTransform>()) rt->setAnchoredPosition(at);
}

GameObject* Panel(GameObject& root, const std::string& title, Vec2 size) {
  GameObject* panel = ui::CreateImage("Panel", &root, size, "panel_popup", {0.2f, 0.22f, 0.32f, 1})->gameObject();
  // The title hangs 70 units below the top edge, measured from the centre: a panel 800 high puts
  // it at y 330.
  Label(panel, "Title", title, {0, size.y / 2 - 70}, 60, {size.x - 80, 100});
  return panel;
}

ui::Button* Button(GameObject* parent, const std::string& name, const std::string& label, Vec2 at, Vec2 size,
                   const std::string& sprite) {
  ui::Button* b = ui::CreateButton(name, parent, size, label, sprite);
  Place(b->gameObject(), at);
  return b;
}

ui::Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vec2 at, int fontSize,
                Vec2 size) {
  ui::Text* t = ui::CreateText(name, parent, text, fontSize, size);
  t->alignment = ui::TextAnchor::MiddleCenter;
  // Labels take no raycasts, so one lying over a button does not swallow its taps.
  t->raycastTarget = false;
  Place(t->gameObject(), at);
  return t;
}

ui::Image* Bar(GameObject* parent, const std::string& name, Vec2 at, Vec2 size, Color color) {
  ui::Image* img = ui::CreateImage(name, parent, size, "bar_fill", color);
  // The fill amount shows only on a Filled image, so the type is set along with the method.
  img->type = ui::ImageType::Filled;
  img->fillMethod = ui::FillMethod::Horizontal;
  img->setFillAmount(0);
  img->raycastTarget = false;
  Place(img->gameObject(), at);
  return img;
}

GameObject* Box(GameObject* parent, const std::string& name, Vec2 at, Vec2 size, Color color) {
  ui::Image* img = ui::CreateImage(name, parent, size, "panel_row", color);
  img->raycastTarget = false;
  Place(img->gameObject(), at);
  return img->gameObject();
}

}  // namespace popup_kit
