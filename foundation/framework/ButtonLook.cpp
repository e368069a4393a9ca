#include "foundation/framework/ButtonLook.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_factory.h"

using engine::GameObject;
using engine::Vec2;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;

namespace button_look {
namespace {

constexpr const char* kIconName = "Icon";

void Put(RectTransform* rt, Vec2 size, Vec2 at) {
  rt->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->setSizeDelta(size);
  rt->setAnchoredPosition(at);
}

}  // namespace

Image* IconOf(engine::ui::Button* button) {
  if (!button) return nullptr;
  GameObject* go = button->gameObject();
  for (int i = 0; i < go->childCount(); ++i)
    if (GameObject* c = go->child(i); c->name() == kIconName)
      if (auto* img = c->GetComponent<Image>()) return img;
  return nullptr;
}

Image* SetIcon(engine::ui::Button* button, const std::string& icon) {
  if (!button) return nullptr;
  if (Image* existing = IconOf(button)) {
    existing->setSprite(icon);
    return existing;
  }
  GameObject* go = button->gameObject();
  const Vec2 size = go->GetComponent<RectTransform>()->sizeDelta();
  const float w = size.x, h = size.y, shorter = std::min(w, h);
  Image* img = engine::ui::CreateImage(kIconName, go, {0, 0}, icon);
  img->raycastTarget = false;
  Text* label = go->GetComponentInChildren<Text>(true);
  auto* icon_rt = img->GetComponent<RectTransform>();
  if (!label || label->text().empty()) {
    Put(icon_rt, {0.62f * shorter, 0.62f * shorter}, {0, 0});
    return img;
  }
  auto* label_rt = label->GetComponent<RectTransform>();
  const int font = label->fontSize();
  if (w >= 1.8f * h) {
    // A wide button: the icon at the left, the label in the rest.
    const float side = 0.62f * h;
    Put(icon_rt, {side, side}, {-w * 0.5f + h * 0.5f, 0});
    Put(label_rt, {w - 0.9f * h, h}, {0.45f * h, 0});
  } else if (h < kSmallButton) {
    // Too small for both: the label goes under the panel.
    Put(icon_rt, {0.62f * shorter, 0.62f * shorter}, {0, 0});
    Put(label_rt, {std::max(w, 160.0f), 40}, {0, -h * 0.5f - 24});
    label->setFontSize(std::min(font, 28));
  } else {
    const float side = 0.5f * h;
    Put(icon_rt, {side, side}, {0, 0.17f * h});
    Put(label_rt, {w, 0.36f * h}, {0, -0.3f * h});
    label->setFontSize(std::min(font, static_cast<int>(std::lround(0.17f * h))));
  }
  // Drawn over the panel, under the label and anything added later (badges).
  img->transform().SetSiblingIndex(label->transform().GetSiblingIndex());
  return img;
}

}  // namespace button_look
