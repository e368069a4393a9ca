#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

#include "foundation/data/GameEnum.h"

namespace simulation {

// One whole match played headless by the built-in pilot.
struct SimSpec {
  GameEnum::GameMode mode = GameEnum::GameMode::Survivor;
  int level = 1;
  uint64_t seed = 1;
  // Adds the frame rate of the run ("frames_per_second") to the report.
  bool speedReport = false;
};

// Fixed frame delta of a simulated match.
inline constexpr float kSimDt = 1.0f / 60.0f;
// Game time past the level's clock (intro, countdown, endings) before a match that
// has not ended is stopped and reported as "time_cap".
inline constexpr float kSimMarginSeconds = 150.0f;

// Resets the world, seeds the random source, loads the main scene and plays one match
// at kSimDt per frame as fast as the machine allows, the player's character steered
// through the joystick input by the pilot: it walks to the nearest free bed, claims it,
// then builds and upgrades what it can afford in a fixed order. Writes one JSON object
// and a newline to `out`. The preferences open at the call are the ones the match reads
// and the ending writes. Returns 0, or 1 when the match could not be loaded (the JSON
// then says "outcome": "error").
int RunSimulation(const SimSpec& spec, std::ostream& out);

// The report's fields other than "wall_seconds" (and "frames_per_second"), for runs
// compared by seed.
std::string WithoutWallTime(const std::string& json);

}  // namespace simulation
