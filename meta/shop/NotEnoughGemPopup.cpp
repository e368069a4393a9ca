#include "meta/shop/NotEnoughGemPopup.h"

#include "sdk/ads/AdsManager.h"

void NotEnoughGemPopup::Awake() {
  engine::Ref<NotEnoughGemPopup> self(this);
  if (closeBtn) closeBtn->onClick.AddListener([self] { if (self) self->Close(); });
}

void NotEnoughGemPopup::OnEnable() {
  AdsManager::HideBanner();
  AdsManager::ShowMRec("not_enough_gem_popup");
}

void NotEnoughGemPopup::SetGem(int missing) {
  if (txtGem) txtGem->setText(std::to_string(missing));
}

void NotEnoughGemPopup::Close() {
  gameObject()->SetActive(false);
  AdsManager::HideMRec();
  AdsManager::ShowBanner("main");
}
