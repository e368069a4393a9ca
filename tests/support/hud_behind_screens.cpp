/*
 * Puts the screens' HUD behind the recording one and counts their notices in the same record.
 */
#include "engine/core/connection.h"
#include "gameplay/match/MatchHud.h"
#include "hud_spy.h"
#include "screens/hud/MatchScreens.h"
#include "screens/menu/PopupNoti.h"

// Behind the recording HUD: the screens' own.
namespace hud_spy {
MatchHud& Behind() { return match_screens::Hud(); }

void ResetBehind() { match_screens::Reset(); }

void InstallBehind() {
  // Static, so repeated calls connect the listener only once and the connection object outlives
  // this function.
  static engine::Connection notices = PopupNoti::Shown.Connect([](const std::string& text) {
    HudRecord& r = Record();
    ++r.notices;
    r.lastNotice = text;
  });
}
}  // namespace hud_spy
