#include "screens/menu/MenuPopups.h"

#include "engine/core/templates.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/AudioManager.h"
#include "foundation/data/GameData.h"
#include "foundation/framework/FrameworkTemplates.h"
#include "gameplay/match/GameController.h"
#include "screens/hud/PausePopup.h"
#include "sdk/config/RemoteConfigManager.h"

using namespace engine;
using namespace engine::ui;

namespace {
void CloseOnClick(BasePopup& popup, Button* closeBtn) {
  if (!closeBtn) return;
  Ref<BasePopup> self(&popup);
  closeBtn->onClick.AddListener([self] {
    AudioManager::Play("ClickSound");
    if (self) self->OnCloseClick();
  });
}
}  // namespace

void SettingPopup::onCreatePopup() { CloseOnClick(*this, closeBtn); }

namespace menu_popups {

template <typename P>
void Register(const std::string& name, const std::string& title, const std::string& text) {
  Templates::Register(std::string(kPopupTemplateFolder) + "/" + name, [title, text](GameObject& root) {
    root.AddComponent<RectTransform>()->Stretch();
    auto* popup = root.AddComponent<P>();
    popup->isCache = true;
    GameObject* panel = CreateImage("Panel", &root, {860, 620}, "panel_popup", {0.2f, 0.22f, 0.32f, 1})->gameObject();
    Text* t = CreateText("Title", panel, title, 60, {780, 100});
    t->alignment = TextAnchor::MiddleCenter;
    t->GetComponent<RectTransform>()->setAnchoredPosition({0, 220});
    Text* message = CreateText("message", panel, text, 42, {760, 240});
    message->alignment = TextAnchor::MiddleCenter;
    popup->message = message;
    Button* close = CreateButton("closeBtn", panel, {300, 120}, "Close", "btn_red");
    close->GetComponent<RectTransform>()->setAnchoredPosition({0, -210});
    popup->closeBtn = close;
  });
}

void RegisterTemplates() {
  Register<SettingPopup>("SettingPopup", "Settings", "");
  rate_popup::RegisterTemplate();
  Register<PausePopup>("PausePopup", "Pause", "");
}

}  // namespace menu_popups
