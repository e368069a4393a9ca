#pragma once
#include <chrono>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/gfx/pictures.h"

namespace app {

// Test tooling: runs a script of steps against the running game, one step a line
// ("#" starts a comment). Steps that take game time (frames, seconds, wait-for) span
// frames; the others run between two frames. Every step prints one line; a failing
// step prints "FILE:LINE: what failed" and ends the run with exit code 1.
class ScriptDriver {
 public:
  ScriptDriver(std::ostream& out, float frameDt);

  // Reads the script; false (with the reason in `error`) when it cannot be read or a
  // line is not a step.
  bool Load(const std::string& path, std::string& error);

  // Called before every frame: runs the steps that are due. False once the script has
  // ended; exitCode() then says how.
  bool BeforeFrame();
  int exitCode() const { return exitCode_; }

  // The window's screenshot (path, done); unset when headless.
  std::function<void(const std::string&, std::function<void(bool)>)> screenshot;
  // Whether the window's emoji font draws a picture (the layout step); unset when headless.
  std::function<bool(const engine::gfx::Picture&)> pictureDrawable;

 private:
  struct Step {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
  };
  // Runs one step; true when it is finished (it may span frames).
  bool Run(Step& step);
  // Why a step's arguments cannot run ("" when they can): checked at load.
  static std::string BadArguments(const Step& step);
  void Fail(const Step& step, const std::string& what);
  std::string StateLine() const;

  std::ostream& out_;
  float dt_;
  std::string file_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  // The running step's frame count and state.
  long waitFrames_ = -1;
  bool pending_ = false;
  bool shotDone_ = false, shotOk_ = false;
  engine::Vec2 tapAt_{};
  std::chrono::steady_clock::time_point downloadsUntil_{};
  int exitCode_ = 0;
  bool ended_ = false;
};

}  // namespace app
