#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

#include "foundation/data/GameEnum.h"

namespace simulation {

// One whole match played headless by the built-in pilot.
struct SimOptions {
  GameEnum::GameMode mode = GameEnum::GameMode::Survivor;
  int level = 1;
  uint64_t seed = 1;
  // Adds the frame rate of the run ("frames_per_second") to the report.
  bool speedReport = false;
};

// Fixed frame delta of a simulated match.
inline constexpr float kSimDt = 1.0f / 60.0f;
// Game time past the level's clock (intro, countdown, endings) before a Survivor match
// that has not ended is stopped and reported as "time_cap".
inline constexpr float kSimMarginSeconds = 150.0f;
// PK and Challenge have no time-up: a match runs until a boss or the player ends it,
// and is stopped as "time_cap" only after this much game time.
inline constexpr float kSimUntimedCapSeconds = 1800.0f;

// Resets the world, seeds the random source, loads the main scene and plays one match
// at kSimDt per frame as fast as the machine allows, the player's character steered
// through the joystick input by the pilot: it walks to the nearest free bed, claims it,
// then builds and upgrades what it can afford in a fixed order. Writes one JSON object
// and a newline to `out`. Besides the match's totals it holds, as they stood when the
// outcome was decided:
// - "rooms", one per room of the map in its order: "index", "claimed_by" (the
//   character's name, or null), "player", "door" (level, hit points, most hit points,
//   "broken"; a broken door keeps the level it last stood at; null for a room without
//   one) and "items" (kind and level of what stands on its tiles, in tile order, the bed
//   included and the door left to its own entry);
// - "characters", one per character in order: "name", "player", "rival" (the one
//   rival of PK), "room" (index or -1) and "outcome": "alive", "killed_by_boss",
//   "no_room" (never claimed one), "dead" (otherwise), or "not_playing" (left out of
//   the match).
// The preferences open at the call are the ones the match reads and the ending
// writes. Returns 0, or 1 when the match could not be loaded (the JSON then says
// "outcome": "error").
int RunSimulation(const SimOptions& request, std::ostream& out);

// The report's fields other than "wall_seconds" (and "frames_per_second"), for runs
// compared by seed.
std::string WithoutWallTime(const std::string& json);

}  // namespace simulation
