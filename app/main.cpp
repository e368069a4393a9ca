// The game's executable: boots the engine, opens the preferences and runs the frame
// loop, headless or (later) in a window.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/ScriptDriver.h"
#include "app/boot.h"
#include "app/prefs_notice.h"
#include "engine/codec/image_codec.h"
#include "engine/core/application.h"
#include "engine/core/frame_pacer.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/prefs/instance_lock.h"
#include "engine/prefs/player_prefs.h"
#include "engine/services/simulated_store.h"
#include "foundation/data/GameRes.h"
#ifdef GAME_WITH_WINDOW
#include "engine/window/renderer.h"
#include "engine/window/window.h"
#endif

namespace {

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

}  // namespace

int main(int argc, char** argv) {
  app::Options opt;
  opt.headless = false;  // the window is the default front end
  if (auto rc = app::ParseCommandLine(argc, argv, opt)) return *rc;
#ifndef GAME_WITH_WINDOW
  if (!opt.headless) return app::StartWindowFrontEnd(argv);
#endif

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  std::string folder = engine::UserDataFolder("roomdefence", opt.dataDir);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Two games on one folder would overwrite each other's progress.
  static engine::InstanceLock instanceLock;
  const engine::InstanceLock::Result lock = instanceLock.Take(folder);
  if (lock == engine::InstanceLock::Result::HeldElsewhere) {
    std::fprintf(stderr, "game: the game is already running with the data folder %s\n", folder.c_str());
    return 2;
  }
  if (lock == engine::InstanceLock::Result::NotALockFile) {
    std::fprintf(stderr,
                 "game: %s/game.lock is not a plain file (a directory, a fifo or a link), so the game cannot "
                 "tell whether another one runs on this folder; remove it and start again\n",
                 folder.c_str());
    return 2;
  }
  engine::Log::SetFile(folder + "/game.log");
  // The simulated store keeps its unacknowledged grants beside the player's data.
  engine::SimulatedStore::Get().SetLedger(folder + "/store_purchases");
  engine::Application::setPersistentDataPath(folder);
  engine::Application::setHeadless(opt.headless);
  if (!opt.headless) app::WatchPreferences();
  GameRes::InstallMergeRule();
  engine::PlayerPrefs::Open(folder);
  // A headless run has nobody to tell: its exit code says the progress was not saved.
  auto closePrefs = [&](int code) {
    bool saved = engine::PlayerPrefs::Close();
    return !saved && opt.headless && code == 0 ? 4 : code;
  };
  if (opt.seed) engine::Random::Seed(*opt.seed);

  if (opt.simulate) {
    // Logs go to the file only: standard output carries the report.
    engine::Log::SetStderr(false);
    return closePrefs(app::Simulate(opt));
  }

  auto& world = engine::World::Get();
  std::shared_ptr<engine::ManualClock> manual;
  if (opt.fixedDt > 0 || opt.frames > 0 || !opt.script.empty()) {
    // A bounded run steps a simulated clock, so the same flags give the same run.
    manual = std::make_shared<engine::ManualClock>();
    world.SetClock(manual);
    if (opt.fixedDt <= 0) opt.fixedDt = 1.0f / 30.0f;
  }

  // Downloaded pictures are decoded by libpng and libjpeg, headless as in the window.
  engine::codec::InstallImageCodec();
  int rc = app::Boot(opt);
  if (rc != 0) return closePrefs(rc);

  std::unique_ptr<app::ScriptDriver> script;
  if (!opt.script.empty()) {
    script = std::make_unique<app::ScriptDriver>(std::cout, opt.fixedDt);
    std::string error;
    if (!script->Load(opt.script, error)) {
      std::fprintf(stderr, "game: %s\n", error.c_str());
      closePrefs(2);
      return 2;
    }
#ifdef GAME_WITH_WINDOW
    if (!opt.headless) {
      script->screenshot = [](const std::string& path, std::function<void(bool)> done) {
        engine::window::RequestScreenshot(path, std::move(done));
      };
      script->pictureDrawable = [](const engine::gfx::Picture& p) {
        engine::window::Window* w = engine::window::RunningWindow();
        return !w || w->renderer().atlas().CanDraw(p);
      };
    }
#endif
  }

  int64_t frame = 0;
  engine::FramePacer pacer;
  // One frame of either front end: the script's due steps, then the world. False when the
  // script has ended. The window paces itself, so only the headless loop waits here.
  auto step = [&](bool paceHere) {
    if (script && !script->BeforeFrame()) return false;
    if (manual) {
      world.StepFrame(opt.fixedDt);
    } else if (paceHere) {
      const auto start = engine::FramePacer::Clock::now();
      world.RunFrame();
      pacer.Wait(start);
    } else {
      world.RunFrame();
    }
    ++frame;
    return true;
  };
#ifdef GAME_WITH_WINDOW
  if (!opt.headless) {
    engine::window::WindowOptions w;
    w.width = opt.windowWidth;
    w.height = opt.windowHeight;
    w.screenshotPath = opt.screenshot;
    w.frames = opt.frames;
    w.pace = !manual;
    w.audio = opt.screenshot.empty();
    // The player and the rival bots, told apart at a glance.
    w.roles = {{"Player", engine::window::kPlayerRoleColor}, {"Bot", engine::window::kBotRoleColor}};
    rc = engine::window::RunWindowed(w, [&] {
      if (gStop || engine::Application::quitRequested()) return false;
      app::ShowPreferencesNotice();
      return step(/*paceHere=*/false);
    });
  }
#endif
  while (opt.headless && !gStop && !engine::Application::quitRequested() &&
         (opt.frames == 0 || frame < opt.frames)) {
    if (!step(/*paceHere=*/true)) break;
  }

  world.BroadcastQuit();
  int shutdownRc = app::Shutdown(opt);
  if (rc == 0) rc = shutdownRc;
  if (script && rc == 0) rc = script->exitCode();
  rc = closePrefs(rc);
  engine::Log::Info("game: stopped after {} frames", frame);
  return rc;
}
