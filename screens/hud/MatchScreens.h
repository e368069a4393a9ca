#pragma once
// The screens' side of the match's HUD: with the road's screens in, each request of
// the match reaches the real screen or popup; a match alone shows only what it opens
// itself.
#include "engine/core/object.h"
#include "gameplay/actors/SpecialSkill.h"
#include "screens/hud/BuildItemsPopup.h"
#include "screens/hud/UpgradeItemsPopup.h"
#include "screens/menu/PopupNoti.h"

class BaseItem;
class MatchHud;

// Hides whatever popup the popup framework has open (none when it was never made).
class PopupStack {
 public:
  static void HideCurrent();
};

namespace match_screens {
// Whether the match's requests reach the road's real screens (the game from its
// splash) or not (a match alone: --match, --simulate, tests).
void UseRoadScreens(bool on);
bool RoadScreens();

// Back to a fresh state: no road screens, no upgrades by ads counted.
void Reset();
// Makes these screens the match's HUD (at start-up, before a match loads).
void InstallHud();
// The screens' HUD itself, installed or not.
MatchHud& Hud();
}  // namespace match_screens
