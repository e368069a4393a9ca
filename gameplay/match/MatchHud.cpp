/*
 * Keeps the current HUD pointer non-null, so callers of Get need no check.
 */
#include "gameplay/match/MatchHud.h"

namespace {
MatchHud gQuiet;
MatchHud* gInstalled = &gQuiet;
}  // namespace

MatchHud& MatchHud::Get() { return *gInstalled; }

void MatchHud::Install(MatchHud* hud) { gInstalled = hud ? hud : &gQuiet; }
