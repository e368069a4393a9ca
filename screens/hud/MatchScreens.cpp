#include "screens/hud/MatchScreens.h"

#include "foundation/framework/BasePopup.h"
#include "foundation/framework/PopupManager.h"

void PopupStack::HideCurrent() {
  ++hides;
  if (PopupManager* pm = PopupManager::Existing()) pm->hidePopup<BasePopup>();
}

namespace match_screens {
namespace {
bool gRoad = false;
}

HudRecord& Record() {
  static HudRecord record;
  return record;
}

void UseRoadScreens(bool on) { gRoad = on; }
bool RoadScreens() { return gRoad; }

void Reset() {
  Record() = HudRecord{};
  UpgradeItemsPopup::countUpgradeByAds = 0;
  PopupStack::hides = 0;
  PopupNoti::last.clear();
  PopupNoti::shows = 0;
}
}  // namespace match_screens
