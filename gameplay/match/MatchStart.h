#pragma once

namespace match_start {

// What the in-match screen does when it shows, before the lobby loads the match: the
// boss list and the clock of the level's row (a random list outside Survivor).
void ShowMatchScreen();

}  // namespace match_start
