#include "screens/hud/MatchScreens.h"

#include "foundation/framework/BasePopup.h"
#include "foundation/framework/PopupManager.h"

void PopupStack::HideCurrent() {
  ++hides;
  if (PopupManager* pm = PopupManager::Existing()) pm->hidePopup<BasePopup>();
}

namespace match_screens {
void Reset() {
  MainScreen::shows = MainScreen::energyChecks = 0;
  UIInGame::killText.clear();
  UIInGame::totalText.clear();
  UIInGame::boosterBarShown = false;
  UIInGame::lastTutBooster = 0;
  UIInGame::notiShows = UIInGame::sunFxPlays = 0;
  WinScreen::shows = LoseScreen::shows = 0;
  RepairDoorPopup::shows = 0;
  UpgradeItemsPopup::countUpgradeByAds = 0;
  PopupStack::hides = 0;
  PopupNoti::last.clear();
  PopupNoti::shows = 0;
  ReceivePopup::shows = 0;
}
}  // namespace match_screens
