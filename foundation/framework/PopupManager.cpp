/*
 * Sets the popup manager up when it wakes, closes popups from the top of the stack and moves the
 * shared backdrop among their siblings. Awake has to win the single instance first; it then fills
 * the table pointers and rebuilds the cache from the popups under the root. Closing goes through
 * each popup's own Hide, and popupStacks is the state that the closing and backdrop methods share.
 */
#include "foundation/framework/PopupManager.h"

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/resources/resources.h"
#include "foundation/data/DataManager.h"

void PopupManager::Awake() {
  if (!TakeInstance()) return;
  WireMenuTables();
  mTransparentTrans = transparent ? &transparent->transform() : nullptr;
  if (popupCamera)
    if (engine::Camera* main = engine::Camera::main(); main && main != popupCamera)
      popupCamera->orthographicSize = main->orthographicSize;
  cachePopup.clear();
  if (engine::GameObject* root = parent ? parent->gameObject() : nullptr) {
    for (int i = 0; i < root->childCount(); ++i) {
      engine::GameObject* child = root->child(i);
      if (auto* p = child->GetComponent<BasePopup>()) {
        // Popups placed under the root start inactive and wait in the cache, where
        // CheckInstancePopupPrebab finds them before it tries a template.
        child->SetActive(false);
        cachePopup.emplace_back(p);
      }
    }
  }
  engine::DontDestroyOnLoad(gameObject());
  // The in-match build and upgrade menus wire themselves to the match when they wake.
}

void PopupManager::WireMenuTables() {
  // The menus' tables are the designer data loaded once for the run.
  try {
    const GameAssets& a = DataManager::Assets();
    // Only null pointers are filled, so a table assigned earlier stays. After a load error the
    // unfilled ones remain null.
    if (!dailyGiftDataSO) dailyGiftDataSO = a.dailyGiftDataSO.get();
    if (!skinDataSO) skinDataSO = a.skinDataSO.get();
    if (!spinRewardSO) spinRewardSO = a.spinRewardSO.get();
    if (!upgradeSO) upgradeSO = a.upgradeSO.get();
    if (!boostItemSO) boostItemSO = a.boostItemSO.get();
  } catch (const engine::DataError& e) {
    engine::Log::Error("PopupManager: the menus' tables could not be loaded: {}", e.what());
  }
}

void PopupManager::ForceHideAll() {
  // One at a time from the top: each close finds the rest of the stack as it is.
  while (!popupStacks.empty()) {
    BasePopup* top = popupStacks.back().get();
    if (!top) {
      popupStacks.pop_back();
      continue;
    }
    top->Hide(nullptr, false);
    // Hide may already have taken the popup off the stack. Popping only while it is still on top
    // spares the next popup and lets the loop end.
    if (!popupStacks.empty() && popupStacks.back().get() == top) popupStacks.pop_back();
  }
}

bool PopupManager::SequenceHidePopup(Callback callback) {
  // Dropping dead references first guarantees that back() is a live popup.
  std::erase_if(popupStacks, [](const engine::Ref<BasePopup>& r) { return !r; });
  if (!popupStacks.empty()) {
    popupStacks.back()->Hide(std::move(callback), false);
  } else if (transparent) {
    transparent->SetActive(false);
  }
  return !popupStacks.empty();
}

void PopupManager::onShowPopup(BasePopup* popup) {
  if (!transparent || !popup) return;
  transparent->transform().SetSiblingIndex(popup->transform().GetSiblingIndex() - 1);
  transparent->SetActive(usingDefaultTransparent);
}

void PopupManager::onHidePopup(BasePopup* popup) {
  if (!transparent || !popup) return;
  if (popupStacks.size() < 2) {
    transparent->SetActive(false);
    return;
  }
  // With the closing popup at sibling index 5 the backdrop is sent to 3, where onShowPopup would
  // have chosen 4.
  transparent->transform().SetSiblingIndex(popup->transform().GetSiblingIndex() - 2);
}
