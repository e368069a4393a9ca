#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/MatchRunner.h"

namespace app {

struct Options {
  bool headless = true;
  int64_t frames = 0;  // 0: until quit
  std::string dataDir;
  std::optional<uint64_t> seed;
  float fixedDt = 0;  // > 0: a simulated clock stepped by this much each frame
  std::string screenshot;  // window: write the last frame as a PNG
  bool uiDemo = false;
  std::optional<match_runner::MatchChoice> match;  // --match MODE:LEVEL
  std::optional<match_runner::MatchChoice> simulate;  // --simulate MODE:LEVEL
  bool speedReport = false;
  int windowWidth = 540, windowHeight = 960;
};

// Registers the scenes, loads the game's data and the first scene. Non-zero: the
// exit code of a failed start (the reason is logged).
int Boot(const Options& opt);
int Shutdown(const Options& opt);

// --simulate: one whole match played by the built-in pilot, a JSON report on standard
// output. Returns the exit code.
int Simulate(const Options& opt);

}  // namespace app
