/*
 * Builds a small screen and popup in code and plays a timed script over them, so the UI framework
 * can be watched working through its log lines. Registration hands two builder functions to the
 * template registry and a scene callback to the scene manager. Loading the scene creates a driver,
 * which prepares the language data and then starts the script as a coroutine. The script and the
 * buttons' listeners meet in the popup manager, whose stack the log lines read back.
 */
#include "app/UiDemo.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"
#include "engine/core/templates.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/MutilLanguage.h"
#include "foundation/framework/FrameworkTemplates.h"
#include "foundation/framework/LanguagePopup.h"
#include "foundation/framework/PopupManager.h"
#include "foundation/framework/ScreenManager.h"
#include "foundation/framework/TextMutil.h"
#include "foundation/framework/UIAnimation.h"
#include "foundation/framework/UIExtensions.h"

using namespace engine;
using namespace engine::ui;

namespace {

class DemoScreen : public SingletonScreen<DemoScreen> {
 public:
  Button* openBtn = nullptr;
  Button* langBtn = nullptr;
  Connections links;
  int enables = 0, disables = 0;
  // The null check matters because the button fields stay null until BuildDemoScreen fills them,
  // after AddComponent has returned. Only the popup button is switched; the language button keeps
  // its state.
  void onEnableControl() override {
    ++enables;
    if (openBtn) openBtn->setInteractable(true);
  }
  void onDisableControl() override {
    ++disables;
    if (openBtn) openBtn->setInteractable(false);
  }
};

class DemoPopup : public BasePopup {
 public:
  Button* closeBtn = nullptr;
  // Connects the button only if closeBtn is already set, so the builder has to finish before this
  // hook runs.
  void onCreatePopup() override {
    if (closeBtn) links_ += closeBtn->onClick.AddListener([this] { OnCloseClick(); });
  }
  void onShowPopup() override {
    // Child 0 is the panel, so the title and close button under it scale along while the stretched
    // root keeps its size.
    if (transform().childCount() > 0) UIAnimation::ScaleAnim(*transform().GetChild(0));
  }

 private:
  Connections links_;
};

// Joins the names in stack order, as in "A, B", skipping null entries; a missing manager and an
// empty stack both give "none".
std::string OpenPopups() {
  std::string out;
  if (PopupManager* m = PopupManager::Existing())
    for (auto& p : m->popupStacks)
      if (p) out += (out.empty() ? "" : ", ") + p->name();
  return out.empty() ? "none" : out;
}

Task Script(Component* self) {
  (void)self;
  DemoScreen* screen = DemoScreen::Instance();
  if (!screen) co_return;
  screen->Show(false, nullptr, nullptr);
  Log::Info("ui-demo: screen {} shown", screen->name());
  co_await WaitRealSeconds(0.5f);
  // Goes through the button's own listener, so this step also exercises the click path that opens
  // DemoPopup.
  UiQuery::Click(UiQuery::PathOf(screen->openBtn->gameObject()));
  Log::Info("ui-demo: popups open: {}", OpenPopups());
  co_await WaitRealSeconds(0.5f);
  // Opened directly, not through langBtn, while the script has not closed DemoPopup.
  PopupManager::Instance()->showPopup<LanguagePopup>();
  Log::Info("ui-demo: popups open: {}", OpenPopups());
  co_await WaitRealSeconds(0.5f);
  PopupManager::Instance()->ForceHideAll();
  Log::Info("ui-demo: popups open: {}; screen controls {}", OpenPopups(),
            screen->openBtn->interactable() ? "on" : "off");
}

class UiDemoDriver : public Component {
 public:
  void Start() override {
    // Comes before the script because the screen's labels carry language keys.
    MutilLanguage::Instance()->initRes();
    StartCoroutine(Script(this));
  }
};

void BuildDemoScreen(GameObject& root) {
  root.AddComponent<RectTransform>()->Stretch();
  auto* screen = root.AddComponent<DemoScreen>();
  Image* bg = CreateImage("Background", &root, {0, 0}, "bg_menu", {0.16f, 0.2f, 0.3f, 1});
  bg->GetComponent<RectTransform>()->Stretch();
  Text* title = CreateText("Title", &root, "", 72, {900, 120});
  title->GetComponent<RectTransform>()->setAnchoredPosition({0, 600});
  title->gameObject()->AddComponent<TextMutil>()->key = "Settings";
  screen->openBtn = CreateButton("OpenPopup", &root, {480, 140}, "", "btn_green");
  screen->openBtn->GetComponent<RectTransform>()->setAnchoredPosition({0, 100});
  screen->openBtn->transform().Find("Text")->gameObject()->AddComponent<TextMutil>()->key = "Play";
  // The lambda captures nothing and asks for the manager at click time.
  screen->links += screen->openBtn->onClick.AddListener([] { PopupManager::Instance()->showPopup<DemoPopup>(); });
  screen->langBtn = CreateButton("Language", &root, {480, 140}, "", "btn_blue");
  screen->langBtn->GetComponent<RectTransform>()->setAnchoredPosition({0, -100});
  screen->langBtn->transform().Find("Text")->gameObject()->AddComponent<TextMutil>()->key = "Language";
  screen->links += screen->langBtn->onClick.AddListener([] { PopupManager::Instance()->showPopup<LanguagePopup>(); });
}

void BuildDemoPopup(GameObject& root) {
  root.AddComponent<RectTransform>()->Stretch();
  auto* popup = root.AddComponent<DemoPopup>();
  popup->isCache = true;
  // Has to stay the root's first child, since onShowPopup animates child 0.
  GameObject* panel = CreateImage("Panel", &root, {800, 600}, "panel_popup")->gameObject();
  Text* t = CreateText("Title", panel, "", 56, {700, 100});
  t->GetComponent<RectTransform>()->setAnchoredPosition({0, 200});
  t->gameObject()->AddComponent<TextMutil>()->key = "DailyGift";
  popup->closeBtn = CreateButton("Close", panel, {300, 110}, "", "btn_red");
  popup->closeBtn->GetComponent<RectTransform>()->setAnchoredPosition({0, -180});
  popup->closeBtn->transform().Find("Text")->gameObject()->AddComponent<TextMutil>()->key = "Close";
}

}  // namespace

const char* RegisterUiDemoScene() {
  RegisterFrameworkTemplates();
  Templates::Register(std::string(kScreenTemplateFolder) + "/DemoScreen", BuildDemoScreen);
  Templates::Register(std::string(kPopupTemplateFolder) + "/DemoPopup", BuildDemoPopup);
  SceneManager::Register(kUiDemoScene, [](Scene&) {
    GameObject::Create("UiDemo")->AddComponent<UiDemoDriver>();
  });
  // Boot() has already called Install() when it gets here, so a repeated call must be acceptable.
  engine::ui::Install();
  return kUiDemoScene;
}
