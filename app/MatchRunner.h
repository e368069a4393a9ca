#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/data/GameEnum.h"

namespace match_runner {

// "Survivor:3", "PK:1" (or "PKMode:1"), "Challenge:2"; none when malformed.
struct MatchChoice {
  GameEnum::GameMode mode = GameEnum::GameMode::Survivor;
  int level = 1;
};
std::optional<MatchChoice> ParseMatchChoice(const std::string& text);

// Loads the main scene and starts one match of the mode and level; the caller's frame
// loop then plays it. The match's events and state changes go to the log. When the
// match cannot be loaded the application is asked to quit (the error is logged).
// With `playOn`, each result is followed by the next match (the stored level in
// Survivor), as the menus would.
void StartHeadlessMatch(GameEnum::GameMode mode, int level, bool playOn = false);
// Whether the match started by StartHeadlessMatch could not be loaded.
bool HeadlessMatchFailed();

// StartHeadlessMatch, then `frames` frames of dt on the world's clock. Returns 0, or 1
// when the match could not be loaded.
int RunHeadlessMatch(GameEnum::GameMode mode, int level, int64_t frames, float dt = 1.0f / 30.0f);

}  // namespace match_runner
