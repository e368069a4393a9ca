/*
 * Builds ready-made UI objects in code. Each builder creates an object under the parent, adds the
 * RectTransform before the components that draw or take input, and returns the piece the caller is
 * likely to configure next. The larger builders rest on the smaller ones: a button is an image
 * object with a control added and a text child.
 */
#include "engine/ui/ui_factory.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

GameObject* CreateRect(const std::string& name, GameObject* parent, Vec2 size) {
  GameObject* go = GameObject::Create(name, parent);
  go->AddComponent<RectTransform>()->setSizeDelta(size);
  return go;
}

GameObject* CreateFullRect(const std::string& name, GameObject* parent) {
  GameObject* go = GameObject::Create(name, parent);
  go->AddComponent<RectTransform>()->Stretch();
  return go;
}

Canvas* CreateCanvas(const std::string& name, GameObject* parent, int sortingOrder) {
  GameObject* go = GameObject::Create(name, parent);
  go->AddComponent<RectTransform>();
  auto* c = go->AddComponent<Canvas>();
  c->sortingOrder = sortingOrder;
  go->AddComponent<CanvasScaler>();
  // Without an enabled raycaster, CollectDrawList marks the graphics of this canvas as not
  // raycastable.
  go->AddComponent<GraphicRaycaster>();
  return c;
}

Image* CreateImage(const std::string& name, GameObject* parent, Vec2 size, const std::string& sprite, Color color) {
  GameObject* go = CreateRect(name, parent, size);
  auto* img = go->AddComponent<Image>();
  img->setSprite(sprite);
  img->setColor(color);
  return img;
}

Text* CreateText(const std::string& name, GameObject* parent, const std::string& text, int fontSize, Vec2 size) {
  GameObject* go = CreateRect(name, parent, size);
  auto* t = go->AddComponent<Text>();
  t->setText(text);
  t->setFontSize(fontSize);
  t->alignment = TextAnchor::MiddleCenter;
  // Keeps the label from being a pointer target, so a button's image behind its text can take the
  // hit.
  t->raycastTarget = false;
  return t;
}

Button* CreateButton(const std::string& name, GameObject* parent, Vec2 size, const std::string& label,
                     const std::string& sprite) {
  Image* img = CreateImage(name, parent, size, sprite);
  auto* b = img->gameObject()->AddComponent<Button>();
  // RefreshTint does nothing while this is null, so the button would show no hover or press
  // colour.
  b->targetGraphic = img;
  Text* t = CreateText("Text", img->gameObject(), label, 36, size);
  // Replaces the fixed size passed above, so the label follows the button's rectangle.
  t->gameObject()->GetComponent<RectTransform>()->Stretch();
  return b;
}

}  // namespace engine::ui
