#include "foundation/framework/ButtonLook.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/MutilLanguage.h"
#include "foundation/framework/TextMutil.h"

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

// Looks at direct children only, and a child must have both the name and an Image to count.
Image* IconChild(GameObject* go) {
  for (int i = 0; i < go->childCount(); ++i)
    if (GameObject* c = go->child(i); c->name() == kIconName)
      if (auto* img = c->GetComponent<Image>()) return img;
  return nullptr;
}

}  // namespace

Image* IconOf(engine::ui::Button* button) { return button ? IconChild(button->gameObject()) : nullptr; }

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
    const float side = 0.62f * h, room = w - 0.9f * h;
    Put(icon_rt, {side, side}, {-w * 0.5f + h * 0.5f, 0});
    Put(label_rt, {room, h}, {0.45f * h, 0});
    // A word is never broken: the label shrinks to its room.
    if (const float wide = label->preferredWidth(); wide > room * 0.95f && wide > 0)
      label->setFontSize(std::max(12, static_cast<int>(static_cast<float>(font) * room * 0.95f / wide)));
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

Image* LabelIcon(Text* label, const std::string& icon) {
  if (!label) return nullptr;
  GameObject* go = label->gameObject();
  // Returning here also keeps the text box from being narrowed again on every call.
  if (Image* existing = IconChild(go)) {
    existing->setSprite(icon);
    return existing;
  }
  auto* rt = go->GetComponent<RectTransform>();
  const Vec2 box = rt->sizeDelta(), at = rt->anchoredPosition();
  const float side = std::min(0.8f * box.y, 0.4f * box.x);
  // The text keeps its anchors: its box loses the icon's width at the left, the icon
  // sits in it.
  rt->setSizeDelta({box.x - side, box.y});
  // The shift by half the icon's width keeps the right edge in place when the pivot is central. A
  // 300 by 50 box at x 0 gets a 40 wide icon: the text becomes 260 wide at x 20, and the icon
  // fills the 40 units freed at the left.
  rt->setAnchoredPosition({at.x + side * 0.5f, at.y});
  Image* img = engine::ui::CreateImage(kIconName, go, {0, 0}, icon);
  img->raycastTarget = false;
  Put(img->GetComponent<RectTransform>(), {side, side}, {-(box.x - side) * 0.5f - side * 0.5f, 0});
  return img;
}

std::string ActionIcon(const std::string& label) {
  static const std::pair<const char*, const char*> kActions[] = {
      {"Close", "icon_close"}, {"Later", "icon_close"},  {"No", "icon_close"},     {"Claim", "icon_gift"},
      {"Yes", "icon_ready"},   {"Confirm", "icon_ready"}, {"OK", "icon_ready"},    {"Try free", "icon_ads"},
      {"Claim by ad", "icon_ads"}, {"ClaimByAd", "icon_ads"}, {"Receive", "icon_gift"}, {"Play", "icon_resume"},
  };
  // Matches are exact and case-sensitive; an empty result means that no icon fits.
  for (const auto& [text, icon] : kActions)
    if (label == text) return icon;
  if (label.ends_with("(ad)")) return "icon_ads";  // "x2 (ad)", "Spin (ad)"...
  return {};
}

void Dress(GameObject* root) {
  if (!root) return;
  for (engine::ui::Button* b : root->GetComponentsInChildren<engine::ui::Button>(true)) {
    GameObject* go = b->gameObject();
    Text* label = go->GetComponentInChildren<Text>(true);
    if (!label || IconOf(b)) continue;
    auto* panel = go->GetComponent<Image>();
    if (panel && panel->sprite() == "btn_close") {
      // The round close panel draws its own cross.
      if (label->text() == "X") label->setText("");
      continue;
    }
    std::string icon = ActionIcon(label->text());
    if (auto* keyed = label->GetComponent<TextMutil>(); icon.empty() && keyed) {
      icon = ActionIcon(keyed->key);
      // Laid out as the label it will show.
      if (!icon.empty() && label->text().empty()) label->setText(keyed->key);
    }
    if (!icon.empty()) SetIcon(b, icon);
  }
  Localize(root);
}

void Localize(GameObject* root) {
  if (!root) return;
  MutilLanguage* lang = MutilLanguage::Instance();
  if (lang->dicStringCurr.empty()) lang->initRes();
  for (Text* label : root->GetComponentsInChildren<Text>(true)) {
    if (label->text().empty() || label->GetComponent<TextMutil>()) continue;
    const std::string* key = lang->KeyOfEnglishText(label->text());
    if (!key) continue;
    auto* m = label->gameObject()->AddComponent<TextMutil>();
    // Filled now; refilled on a change of language, not when it starts (code may set it first).
    m->Initialized(false, false);
    m->key = *key;
    m->setText();
  }
}

}  // namespace button_look
