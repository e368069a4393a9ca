/*
 * Compares the player's gems with a price and, when they fall short, shows the difference with a
 * way to the gem shop. ShowIfShort activates the panel and hands the shortfall to SetGem. Enabling
 * the panel swaps the banner ad for the MRec and Close swaps them back, so hide a shown panel
 * through Close: deactivating its object alone leaves the MRec up.
 */
#include "meta/shop/NotEnoughGemPopup.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/GameRes.h"
#include "foundation/framework/ButtonLook.h"
#include "meta/rewards/PopupKit.h"
#include "sdk/ads/AdsManager.h"
#include "meta/shop/ShopHooks.h"

void NotEnoughGemPopup::Awake() {
  engine::Ref<NotEnoughGemPopup> self(this);
  if (closeBtn) links_ += closeBtn->onClick.AddListener([self] { if (self) self->Close(); });
  for (engine::ui::Button* b : {showBtn, showGemShop})
    if (b)
      links_ += b->onClick.AddListener([self] {
        // Close comes first, so the panel is gone and the banner is requested again before the gem
        // shop opens.
        if (self) self->Close();
        ShopHooks::Get().OpenGemShop();
      });
}

void NotEnoughGemPopup::OnEnable() {
  AdsManager::HideBanner();
  AdsManager::ShowMRec("not_enough_gem_popup");
}

void NotEnoughGemPopup::SetGem(int missing) {
  if (txtGem) txtGem->setText(std::to_string(missing));
  // A shortfall of 30 reads "30" in the panel and "-30" on the rising text.
  if (notify && notify->txtNotify) {
    notify->txtNotify->setText("-" + std::to_string(missing));
    notify->gameObject()->SetActive(false);  // each show starts the rise over
    notify->gameObject()->SetActive(true);
  }
}

void NotEnoughGemPopup::Close() {
  gameObject()->SetActive(false);
  AdsManager::HideMRec();
  AdsManager::ShowBanner("main");
}

bool NotEnoughGemPopup::ShowIfShort(NotEnoughGemPopup* panel, int price) {
  const int gems = GameRes::getRes(RES_type::GEM);
  // An exact balance is enough: 100 gems for a price of 100 returns false, while 70 gems show a
  // shortfall of 30 and return true, even with no panel to show it.
  if (gems >= price) return false;
  if (panel) {
    panel->gameObject()->SetActive(true);
    panel->SetGem(price - gems);
  }
  return true;
}

NotEnoughGemPopup* NotEnoughGemPopup::Build(engine::GameObject* parent, const std::string& name, engine::Vec2 at) {
  engine::GameObject* box = popup_kit::Box(parent, name, at, {700, 380}, {0.3f, 0.1f, 0.1f, 0.98f});
  auto* p = box->AddComponent<NotEnoughGemPopup>();
  popup_kit::Label(box, "Title", "Not enough gems", {0, 110}, 46);
  p->txtGem = popup_kit::Label(box, "txtGem", "", {0, 15}, 56);
  engine::GameObject* rise = engine::ui::CreateRect("notEnoughNotify", box, {300, 80});
  rise->GetComponent<engine::ui::RectTransform>()->setAnchoredPosition({230, 15});
  p->notify = rise->AddComponent<NotEnoughNotify>();
  p->notify->txtNotify = popup_kit::Label(rise, "txtNotify", "", {0, 0}, 44);
  rise->SetActive(false);
  p->closeBtn = popup_kit::Button(box, "closeBtn", "OK", {-170, -115});
  p->showGemShop = popup_kit::Button(box, "showGemShop", "Get gems", {170, -115}, {300, 110}, "btn_blue");
  button_look::SetIcon(p->showGemShop, "icon_gem");
  box->SetActive(false);
  return p;
}
