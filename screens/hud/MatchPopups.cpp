/*
 * Gives the match popups their manager, their localized texts and the builders for their layouts.
 * Manager() prepares the language table and the framework templates before it returns a manager,
 * so popups go through it instead of the raw singleton. The builders create an object, place it
 * and return the component the caller wires up. ButtonListeners ties click handlers to the time a
 * popup is enabled.
 */
#include "screens/hud/MatchPopups.h"

#include "engine/ui/ui.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/AudioManager.h"
#include "foundation/data/GameEnum.h"
#include "foundation/data/MutilLanguage.h"
#include "foundation/framework/TextMutil.h"

using namespace engine;
using namespace engine::ui;

namespace match_popups {

PopupManager* Manager() {
  // A match started without the start-up scene has no language table yet; the cards'
  // names and labels need one.
  if (MutilLanguage::Instance()->dicStringCurr.empty()) MutilLanguage::Instance()->initRes();
  if (PopupManager* pm = PopupManager::Existing()) return pm;
  // A new manager is made from this template, so it must be registered before Instance() below.
  // The check keeps a normal start-up from registering it twice.
  if (!Templates::Exists(PopupManager::kResourcePath)) RegisterFrameworkTemplates();
  return PopupManager::Instance();
}

void SetShown(GameObject* go, bool on) {
  // Compares the object's own flag, not its visibility under a hidden parent, and skips the call
  // when nothing would change.
  if (go && go->activeSelf() != on) go->SetActive(on);
}

void SetPlain(Text* label, const std::string& text) { MutilLanguage::setTextWithoutTextMulti(label, text); }

std::string ItemName(int tileState) {
  std::string key = EnumName(static_cast<GameEnum::TileState>(tileState));
  // The language keys carry no underscores: an enumerator spelled A_B is looked up as "ABName".
  std::erase(key, '_');
  return MutilLanguage::getStringWithKey(key + "Name");
}

namespace {
void Place(GameObject* go, Vec2 at) {
  if (auto* rt = go->GetComponent<RectTransform>()) rt->setAnchoredPosition(at);
}
}  // namespace

Button* PlainButton(const std::string& name, GameObject* parent, Vec2 size, Vec2 at, const std::string& sprite) {
  Image* img = CreateImage(name, parent, size, sprite);
  auto* b = img->gameObject()->AddComponent<Button>();
  b->targetGraphic = img;
  Place(img->gameObject(), at);
  return b;
}

Text* Label(const std::string& name, GameObject* parent, Vec2 size, Vec2 at, int fontSize) {
  Text* t = CreateText(name, parent, "", fontSize, size);
  Place(t->gameObject(), at);
  return t;
}

Text* KeyedLabel(const std::string& name, GameObject* parent, Vec2 size, Vec2 at, int fontSize,
                 const std::string& key) {
  Text* t = Label(name, parent, size, at, fontSize);
  // Only the key is set here; unlike Localize, nothing fills the text at once.
  t->gameObject()->AddComponent<TextMutil>()->key = key;
  return t;
}

Text* Localize(Text* label, const std::string& key, std::vector<std::string> args) {
  if (!label) return nullptr;
  auto* m = label->GetComponent<TextMutil>();
  // An existing component is reused, so localizing a label again changes its key instead of
  // stacking a second one.
  if (!m) m = label->gameObject()->AddComponent<TextMutil>();
  m->key = key;
  // Without args the format state is left as it was.
  if (!args.empty()) m->stateFormat = FormatText::F_String;
  m->formatArgs = std::move(args);
  if (MutilLanguage::Instance()->dicStringCurr.empty()) MutilLanguage::Instance()->initRes();
  m->setText();
  return label;
}

Text* Localize(Button* button, const std::string& key, std::vector<std::string> args) {
  // The search includes inactive children, so a button can be labelled while hidden. A null button
  // ends as a null label, which Localize passes over.
  Text* label = button ? button->GetComponentInChildren<Text>(true) : nullptr;
  return Localize(label, key, std::move(args));
}

Image* Picture(const std::string& name, GameObject* parent, Vec2 size, Vec2 at, const std::string& sprite) {
  Image* img = CreateImage(name, parent, size, sprite);
  // A picture lying over a button would otherwise take its taps.
  img->raycastTarget = false;
  Place(img->gameObject(), at);
  return img;
}

Button* OutsideButton(GameObject* root) {
  GameObject* go = CreateFullRect("Outside", root);
  auto* img = go->AddComponent<Image>();
  // Fully transparent, but still a graphic: the button needs one to receive taps.
  img->setColor({0, 0, 0, 0});
  auto* b = go->AddComponent<Button>();
  b->targetGraphic = img;
  b->transition = Transition::None;
  return b;
}

void ButtonListeners::Add(Button* button, std::function<void()> onClick) {
  if (!button) return;
  added_ += button->onClick.AddListener(std::move(onClick));
}

void ButtonListeners::Clear() { added_.Clear(); }

}  // namespace match_popups
