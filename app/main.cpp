// The game's executable: boots the engine, opens the preferences and runs the frame
// loop, headless or (later) in a window.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/CommandLine.h"
#include "app/boot.h"
#include "engine/core/application.h"
#include "engine/core/frame_pacer.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/window/window.h"

namespace {

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

}  // namespace

int main(int argc, char** argv) {
  app::Options opt;
  opt.headless = false;  // the window is the default front end
  if (auto rc = app::ParseCommandLine(argc, argv, opt)) return *rc;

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
      if (manual) {
        world.StepFrame(opt.fixedDt);
      } else {
        world.RunFrame();
      }
      ++frame;
      return true;
    });
  }
  engine::FramePacer pacer;
  while (opt.headless && !gStop && !engine::Application::quitRequested() &&
         (opt.frames == 0 || frame < opt.frames)) {
    if (manual) {
      world.StepFrame(opt.fixedDt);
    } else {
      const auto start = engine::FramePacer::Clock::now();
      world.RunFrame();
      pacer.Wait(start);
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
