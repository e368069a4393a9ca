/*
 * Turns argv into Options with CLI11. Some options are bound straight to fields of `opt`; the rest
 * land in locals first, because they need converting, combining or a test of whether they were
 * given. Checks attached to the options run inside the parse, so the code after it can take their
 * text as well formed; the window size is the exception and is checked by hand. The order of the
 * last assignments decides which option wins over headless mode.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/MatchRunner.h"
#include "app/ScriptDriver.h"

namespace app {

namespace {

// "Survivor:1": a match choice, or what is wrong with it (the modes listed).
std::string CheckMatch(const std::string& text) {
  // CLI11 takes an empty string from a check as a pass and other text as the error to show.
  std::string error;
  return match_runner::ParseMatchChoice(text, &error) ? std::string() : error;
}

// A whole number in the type's range, or the reason it is none.
template <typename T>
CLI::Validator WholeNumber() {
  // The number must fill the text: "12x" stops at the x and fails, as does a leading space. A
  // value too large for T sets ec, and "-1" is refused for signed and unsigned types alike.
  return CLI::Validator(
      [](const std::string& text) {
        T v{};
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        return ec == std::errc() && p == text.data() + text.size() && v >= 0 ? std::string() : "a whole number";
      },
      "");
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, Options& opt) {
  CLI::App cli("Room Defence", "game");
  cli.get_formatter()->column_width(28);
  cli.footer(
      "Exit codes: 0 done; 1 a match could not be loaded; 2 bad options, or the game is already running on\n"
      "the data folder; 3 broken game data; 4 a headless run whose preferences could not be saved.\n\n" +
      ScriptDriver::StepsHelp());
  bool headless = false, uiDemo = false, speedReport = false;
  std::string windowSize, match, simulate, screenshot;
  uint64_t seed = 0;
  cli.add_flag("--headless", headless, "run without a window");
  cli.add_option("--screenshot", screenshot, "run hidden, write the last frame as a PNG (with --frames N)")
      ->type_name("FILE");
  cli.add_option("--window-size", windowSize, "the window's size in pixels (default 540x960)")->type_name("WxH");
  cli.add_flag("--ui-demo", uiDemo, "a demo scene: a screen, popups opened and closed");
  cli.add_option("--match", match, "load a match at once (Survivor, PK or Challenge), e.g. Survivor:1")
      ->type_name("MODE:LEVEL")
      ->check(CheckMatch);
  cli.add_option("--simulate", simulate,
                 "play one whole match headless with the built-in pilot, as fast as possible; prints a JSON "
                 "report (with --seed N, --speed-report)")
      ->type_name("MODE:LEVEL")
      ->check(CheckMatch);
  cli.add_flag("--speed-report", speedReport, "add the frame rate to the --simulate report");
  cli.add_option("--script", opt.script, "run the game with a script of steps (test tooling; see README)")
      ->type_name("FILE");
  cli.add_option("--frames", opt.frames, "run N frames, then quit")->type_name("N")->check(WholeNumber<int64_t>());
  cli.add_option("--data-dir", opt.dataDir,
                 "folder of the preferences and the log (default: $GAME_DATA_DIR, else "
                 "$XDG_DATA_HOME/roomdefence, else ~/.local/share/roomdefence)")
      ->type_name("DIR");
  // The option's handle is kept because 0 is a valid seed: the value alone can't tell "--seed 0"
  // from no seed.
  auto* seedOption = cli.add_option("--seed", seed, "seed the random source, for a reproducible run")
                         ->type_name("N")
                         ->check(WholeNumber<uint64_t>());
  cli.add_option("--fixed-dt", opt.fixedDt, "step every frame by S seconds of a simulated clock (default: real time)")
      ->type_name("S")
      ->check([](const std::string& s) {
        float v = 0;
        // Both ends are excluded: 0.02 passes, 0 and 1 do not.
        return CLI::detail::lexical_cast(s, v) && v > 0 && v < 1 ? std::string() : "seconds between 0 and 1";
      });
  // CallForHelp derives from ParseError, so its handler has to come first, or --help would end
  // with code 2.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::printf("%s", cli.help().c_str());
    return 0;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "game: %s (see --help)\n", e.what());
    return 2;
  }

  if (!windowSize.empty()) {
    const auto x = windowSize.find('x');
    int w = 0, h = 0;
    // "540x960" splits at index 3 into 540 and 960. The test for npos comes first, since npos + 1
    // wraps to 0 and would read the whole text as the height.
    bool ok = x != std::string::npos && CLI::detail::lexical_cast(windowSize.substr(0, x), w) &&
              CLI::detail::lexical_cast(windowSize.substr(x + 1), h);
    if (!ok || w < 64 || h < 64 || w > 8192 || h > 8192) {
      std::fprintf(stderr, "game: --window-size takes WIDTHxHEIGHT, e.g. 540x960\n");
      return 2;
    }
    opt.windowWidth = w;
    opt.windowHeight = h;
  }
  if (*seedOption) opt.seed = seed;
  opt.uiDemo = uiDemo;
  opt.speedReport = speedReport;
  // CheckMatch has already accepted this text, so the second parse yields a value.
  if (!match.empty()) opt.match = match_runner::ParseMatchChoice(match);
  // A screenshot clears headless; --simulate and --headless come after it and set it again, so
  // they win when combined with it.
  if (!screenshot.empty()) {
    opt.screenshot = screenshot;
    opt.headless = false;
  }
  if (!simulate.empty()) {
    opt.simulate = match_runner::ParseMatchChoice(simulate);
    opt.headless = true;
  }
  if (headless) opt.headless = true;
  // With the frame count at 0 a screenshot run gets one frame, so there is a last frame to write.
  if (!opt.screenshot.empty() && opt.frames == 0) opt.frames = 1;
  return std::nullopt;
}

}  // namespace app
