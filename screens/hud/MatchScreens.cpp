/*
 * Keeps one flag for whether the road's screens are in use, and closes the open popup without
 * creating a manager just for that.
 */
#include "screens/hud/MatchScreens.h"

#include "foundation/framework/BasePopup.h"
#include "foundation/framework/PopupManager.h"

void PopupStack::HideCurrent() {
  if (PopupManager* pm = PopupManager::Existing()) pm->hidePopup<BasePopup>();
}

namespace match_screens {
namespace {
bool gRoad = false;
}

void UseRoadScreens(bool on) { gRoad = on; }
bool RoadScreens() { return gRoad; }

// Statics outlive a match, so both are cleared by hand here.
void Reset() {
  gRoad = false;
  UpgradeItemsPopup::countUpgradeByAds = 0;
}
}  // namespace match_screens
