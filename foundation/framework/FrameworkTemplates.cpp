/*
 * Builds the framework's user interface trees in code and registers each builder under a resource
 * path. The two manager builders share one canvas set-up and hand their manager the parent,
 * prefabs and template folder it works with. The language picker is registered under the same
 * popup folder that the popup manager is given.
 */
#include "foundation/framework/FrameworkTemplates.h"

#include "engine/core/templates.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_factory.h"
#include "foundation/framework/LanguagePopup.h"
#include "foundation/framework/PopupManager.h"
#include "foundation/framework/ScreenManager.h"
#include "foundation/framework/TextMutil.h"

using namespace engine;
using namespace engine::ui;

namespace {

constexpr int kScreenCanvasOrder = 0;
// Popups sort after screens, 10 against 0, as each manager has a canvas of its own.
constexpr int kPopupCanvasOrder = 10;

void CanvasRoot(GameObject& root, int order) {
  root.AddComponent<RectTransform>();
  auto* c = root.AddComponent<Canvas>();
  c->sortingOrder = order;
  root.AddComponent<CanvasScaler>();
  root.AddComponent<GraphicRaycaster>();
}

Text* KeyedText(const std::string& name, GameObject* parent, const std::string& key, int size, Vec2 box) {
  // Starts empty: the key on the TextMutil stands for the text.
  Text* t = CreateText(name, parent, "", size, box);
  t->gameObject()->AddComponent<TextMutil>()->key = key;
  return t;
}

void BuildScreenManager(GameObject& root) {
  CanvasRoot(root, kScreenCanvasOrder);
  GameObject* screens = CreateFullRect("Root", &root);
  auto* m = root.AddComponent<ScreenManager>();
  // CanvasRoot must have run by now, since it adds the canvas looked up here.
  m->canvas = root.GetComponent<Canvas>();
  m->parent = &screens->transform();
  m->prefabs = ScreenManager::DefaultPrefabs();
  m->templateFolder = kScreenTemplateFolder;
}

void BuildPopupManager(GameObject& root) {
  CanvasRoot(root, kPopupCanvasOrder);
  GameObject* popups = CreateFullRect("Root", &root);
  // A child of the same root as the popups, so sibling order decides which of them it lies behind.
  GameObject* dim = CreateFullRect("Transparent", popups);
  dim->AddComponent<Image>()->setColor({0, 0, 0, 0.8f});
  dim->SetActive(false);
  auto* m = root.AddComponent<PopupManager>();
  m->canvas = root.GetComponent<Canvas>();
  m->parent = &popups->transform();
  m->transparent = dim;
  m->prefabs = PopupManager::DefaultPrefabs();
  m->templateFolder = kPopupTemplateFolder;
}

void BuildLanguagePopup(GameObject& root) {
  root.AddComponent<RectTransform>()->Stretch();
  auto* popup = root.AddComponent<LanguagePopup>();
  popup->isCache = true;
  GameObject* panel = CreateImage("Panel", &root, {900, 700}, "panel_popup")->gameObject();
  KeyedText("Title", panel, "Language", 56, {800, 90})->GetComponent<RectTransform>()->setAnchoredPosition({0, 260});
  Image* box = CreateImage("Dropdown", panel, {700, 100}, "dropdown_bg");
  auto* dd = box->gameObject()->AddComponent<Dropdown>();
  dd->targetGraphic = box;
  dd->captionText = CreateText("Label", box->gameObject(), "", 44, {680, 90});
  // The names come in index order, so a row's position is the language's index.
  dd->AddOptions(LanguagePopup::LanguageNames());
  popup->dropdown = dd;
  Button* confirm = CreateButton("Confirm", panel, {360, 110}, "", "btn_green");
  confirm->GetComponent<RectTransform>()->setAnchoredPosition({0, -220});
  // Relies on CreateButton naming its label "Text"; the result of Find is used unchecked.
  confirm->transform().Find("Text")->gameObject()->AddComponent<TextMutil>()->key = "Confirm";
  popup->confirmBtn = confirm;
  Button* close = CreateButton("Close", panel, {100, 100}, "X", "btn_close");
  // Counted from the panel's centre, the button sits flush in the top right corner: 400 + 50 is
  // half of 900, and 300 + 50 is half of 700.
  close->GetComponent<RectTransform>()->setAnchoredPosition({400, 300});
  popup->closeBtn = close;
}

}  // namespace

void RegisterFrameworkTemplates() {
  Templates::Register(ScreenManager::kResourcePath, BuildScreenManager);
  Templates::Register(PopupManager::kResourcePath, BuildPopupManager);
  Templates::Register(std::string(kPopupTemplateFolder) + "/LanguagePopup", BuildLanguagePopup);
}
