// The game's executable: boots the engine, opens the preferences and runs the frame
// loop, headless or (later) in a window.
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "app/boot.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#ifdef GAME_WITH_WINDOW
#include "engine/window/window.h"
#endif

namespace {

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

void PrintHelp() {
  std::printf(
      "Usage: game [options]\n"
      "  --headless          run without a window\n"
      "  --screenshot FILE   run hidden, write the last frame as a PNG (with --frames N)\n"
      "  --window-size WxH   the window's size in pixels (default 540x960)\n"
      "  --ui-demo           a demo scene: a screen, popups opened and closed\n"
      "  --match MODE:LEVEL  load a match at once (Survivor, PK or Challenge), e.g. Survivor:1\n"
      "  --simulate MODE:LEVEL  play one whole match headless with the built-in pilot, as fast\n"
      "                      as possible; prints a JSON report (with --seed N, --speed-report)\n"
      "  --frames N          run N frames, then quit\n"
      "  --data-dir DIR      folder of the preferences and the log (default: $GAME_DATA_DIR,\n"
      "                      else $XDG_DATA_HOME/roomdefence, else ~/.local/share/roomdefence)\n"
      "  --seed N            seed the random source, for a reproducible run\n"
      "  --fixed-dt S        step every frame by S seconds of a simulated clock (default: real time)\n"
      "  -h, --help          show this help\n");
}

template <typename T>
bool ParseNumber(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

int main(int argc, char** argv) {
  app::Options opt;
  opt.headless = false;  // the window is the default front end
  bool forcedHeadless = false;
  int windowW = 540, windowH = 960;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&](const char* what) -> std::optional<std::string> {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "game: %s needs a value (see --help)\n", what);
        return std::nullopt;
      }
      return std::string(argv[++i]);
    };
    if (a == "-h" || a == "--help") {
      PrintHelp();
      return 0;
    } else if (a == "--headless") {
      opt.headless = true;
      forcedHeadless = true;
    } else if (a == "--window-size") {
      auto v = next("--window-size");
      auto x = v ? v->find('x') : std::string::npos;
      if (x == std::string::npos || !ParseNumber(v->substr(0, x), windowW) ||
          !ParseNumber(v->substr(x + 1), windowH) || windowW < 64 || windowH < 64 || windowW > 8192 ||
          windowH > 8192) {
        std::fprintf(stderr, "game: --window-size takes WIDTHxHEIGHT, e.g. 540x960\n");
        return 2;
      }
    } else if (a == "--frames") {
      auto v = next("--frames");
      if (!v || !ParseNumber(*v, opt.frames) || opt.frames < 0) {
        std::fprintf(stderr, "game: --frames takes a whole number\n");
        return 2;
      }
    } else if (a == "--data-dir") {
      auto v = next("--data-dir");
      if (!v) return 2;
      opt.dataDir = *v;
    } else if (a == "--seed") {
      auto v = next("--seed");
      uint64_t seed = 0;
      if (!v || !ParseNumber(*v, seed)) {
        std::fprintf(stderr, "game: --seed takes a whole number\n");
        return 2;
      }
      opt.seed = seed;
    } else if (a == "--fixed-dt") {
      auto v = next("--fixed-dt");
      float dt = 0;
      if (!v || !ParseNumber(*v, dt) || !(dt > 0 && dt < 1)) {
        std::fprintf(stderr, "game: --fixed-dt takes seconds between 0 and 1\n");
        return 2;
      }
      opt.fixedDt = dt;
    } else if (!app::ParseExtraOption(a, [&](const char* what) { return next(what); }, opt)) {
      std::fprintf(stderr, "game: unknown option '%s' (see --help)\n", a.c_str());
      return 2;
    }
  }

  if (forcedHeadless) opt.headless = true;
  if (!opt.screenshot.empty() && opt.frames == 0) opt.frames = 1;
#ifndef GAME_WITH_WINDOW
  if (!opt.headless) return app::StartWindowFrontEnd(argv);
#endif

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  std::string folder = engine::UserDataFolder("roomdefence", opt.dataDir);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  engine::Log::SetFile(folder + "/game.log");
  engine::Application::setPersistentDataPath(folder);
  engine::Application::setHeadless(opt.headless);
  engine::PlayerPrefs::Open(folder);
  if (opt.seed) engine::Random::Seed(*opt.seed);

  if (opt.simulate) {
    // Logs go to the file only: standard output carries the report.
    engine::Log::SetStderr(false);
    int simRc = app::Simulate(opt);
    engine::PlayerPrefs::Close();
    return simRc;
  }

  auto& world = engine::World::Get();
  std::shared_ptr<engine::ManualClock> manual;
  if (opt.fixedDt > 0 || opt.frames > 0) {
    // A bounded run steps a simulated clock, so the same flags give the same run.
    manual = std::make_shared<engine::ManualClock>();
    world.SetClock(manual);
    if (opt.fixedDt <= 0) opt.fixedDt = 1.0f / 30.0f;
  }

  int rc = app::Boot(opt);
  if (rc != 0) {
    engine::PlayerPrefs::Close();
    return rc;
  }

  int64_t frame = 0;
#ifdef GAME_WITH_WINDOW
  if (!opt.headless) {
    engine::window::WindowOptions w;
    w.width = windowW;
    w.height = windowH;
    w.screenshotPath = opt.screenshot;
    w.frames = opt.frames;
    w.pace = !manual;
    w.audio = opt.screenshot.empty();
    // The player and the rival bots, told apart at a glance.
    w.roles = {{"Player", engine::window::kPlayerRoleColor}, {"Bot", engine::window::kBotRoleColor}};
    rc = engine::window::RunWindowed(w, [&] {
      if (gStop || engine::Application::quitRequested()) return false;
      if (manual) {
        world.StepFrame(opt.fixedDt);
      } else {
        world.RunFrame();
      }
      ++frame;
      return true;
    });
  }
#endif
  while (opt.headless && !gStop && !engine::Application::quitRequested() &&
         (opt.frames == 0 || frame < opt.frames)) {
    if (manual) {
      world.StepFrame(opt.fixedDt);
    } else {
      auto start = std::chrono::steady_clock::now();
      world.RunFrame();
      int fps = engine::Time::targetFrameRate() > 0 ? engine::Time::targetFrameRate() : 30;
      std::this_thread::sleep_until(start + std::chrono::microseconds(1000000 / fps));
    }
    ++frame;
  }

  world.BroadcastQuit();
  int shutdownRc = app::Shutdown(opt);
  if (rc == 0) rc = shutdownRc;
  engine::PlayerPrefs::Close();
  engine::Log::Info("game: stopped after {} frames", frame);
  return rc;
}
