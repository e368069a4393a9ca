/*
 * Walks the listed screens, buttons and popups to initialize them and to switch them by name,
 * skipping null entries. Screens are told apart only by their screenName and popups by their
 * popupName, so entries that share a name are switched together.
 */
#include "foundation/framework/LegacyRegistries.h"

#include <string>

#include "engine/ui/graphic.h"
#include "foundation/data/GameRes.h"

void UIController::Initialize() {
  for (auto* s : screens)
    if (s) s->Initialize();
  for (auto* b : buttons)
    if (b) b->Initialize();
  // Runs last, so every listed screen has had its Initialize before it is switched off; none shows
  // until ActiveScreen is called.
  DeactiveAllScreen();
}

void UIController::DeactiveAllScreen() {
  for (auto* s : screens)
    if (s) s->Deactive();
}

void UIController::ActiveScreen(EScreen screenName, bool hideAll, bool) {
  for (auto* s : screens) {
    if (!s) continue;
    if (s->screenName == screenName) s->Active();
    else if (hideAll) s->Deactive();
  }
}

void PopupController::Awake() {
  Singleton<PopupController>::Awake();
  for (auto* p : listPopup)
    if (p) p->Initialize();
}

void PopupController::ShowPopup(EPopup popupName) {
  for (auto* p : listPopup)
    if (p && p->popupName == popupName) p->Show();
}

void PopupController::ClosePopup(EPopup popupName) {
  for (auto* p : listPopup)
    if (p && p->popupName == popupName) p->Hide();
}

// Copies the balances as they are at the time of the call; a later change shows only after another
// call.
void TopScreen::Initialize() {
  if (gemText) gemText->setText(std::to_string(GameRes::getRes(RES_type::GEM)));
  if (energyText) energyText->setText(std::to_string(GameRes::getRes(RES_type::ENERGY)));
  if (ticketText) ticketText->setText(std::to_string(GameRes::getRes(RES_type::TICKET)));
}
