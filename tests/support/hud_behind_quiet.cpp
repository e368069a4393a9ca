#include "gameplay/match/MatchHud.h"
#include "hud_spy.h"

// Behind the recording HUD: nothing, as in a run without the screens.
namespace hud_spy {
MatchHud& Behind() {
  static MatchHud quiet;
  return quiet;
}

void ResetBehind() {}

void InstallBehind() {}
}  // namespace hud_spy
