#include "screens/menu/MenuPopups.h"

#include "engine/core/templates.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/AudioManager.h"
#include "foundation/data/GameData.h"
#include "foundation/framework/FrameworkTemplates.h"
#include "gameplay/match/GameController.h"
#include "meta/shop/GiftCodePopup.h"
#include "foundation/framework/PopupManager.h"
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

void SettingPopup::onCreatePopup() {
  CloseOnClick(*this, closeBtn);
  Ref<SettingPopup> self(this);
  if (giftCodeBtn) giftCodeBtn->onClick.AddListener([self] { if (self) self->GiftCode(); });
}

void SettingPopup::GiftCode() {
  AudioManager::Play("ClickSound");
  if (PopupManager* pm = PopupManager::Instance()) pm->showPopup<GiftCodePopup>();
  Hide(nullptr, false);
}

namespace menu_popups {

template <typename P>
void Register(const std::string& name, const std::string& title, const std::string& text,
              std::function<void(P&, GameObject&)> extra = nullptr) {
  Templates::Register(std::string(kPopupTemplateFolder) + "/" + name, [title, text, extra](GameObject& root) {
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
    if (extra) extra(*popup, *panel);
  });
}

void RegisterTemplates() {
  Register<SettingPopup>("SettingPopup", "Settings", "", [](SettingPopup& p, GameObject& panel) {
    p.giftCodeBtn = CreateButton("giftCodeBtn", &panel, {360, 120}, "Gift code", "btn_blue");
    p.giftCodeBtn->GetComponent<RectTransform>()->setAnchoredPosition({0, -40});
  });
  rate_popup::RegisterTemplate();
  Register<PausePopup>("PausePopup", "Pause", "");
}

}  // namespace menu_popups
