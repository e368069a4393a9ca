#pragma once
#include <chrono>
#include <functional>
#include <iosfwd>
#include <span>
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
  // The steps a script may use, one a line, as --help lists them.
  static std::string StepsHelp();

  // Called before every frame: runs the steps that are due. False once the script has
  // ended; exitCode() then says how.
  bool BeforeFrame();
  int exitCode() const { return exitCode_; }

  // The window's screenshot (path, done); unset when headless.
  std::function<void(const std::string&, std::function<void(bool)>)> screenshot;
  // Whether the window's emoji font draws a picture (the layout step); unset when headless.
  std::function<bool(const engine::gfx::Picture&)> pictureDrawable;

 private:
  struct Verb;
  struct Step {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
    const Verb* kind = nullptr;  // the verb's row, found at load
  };
  struct Verb {
    const char* name;
    size_t minArgs, maxArgs;
    bool (ScriptDriver::*run)(Step&);
    const char* usage;  // its words, for --help
  };
  static const Verb* FindVerb(const std::string& name);
  static std::span<const Verb> Verbs();

  // Runs one step; true when it is finished (it may span frames).
  bool Run(Step& step);
  // One per verb (see FindVerb), with the same contract as Run.
  bool Frames(Step& step);
  bool WaitFor(Step& step);
  bool Tap(Step& step);
  bool Expect(Step& step);
  bool Pref(Step& step);
  bool Show(Step& step);
  bool Press(Step& step);
  bool Picture(Step& step);
  bool Clock(Step& step);
  bool Events(Step& step);
  bool Remote(Step& step);
  bool Ads(Step& step);
  bool Downloads(Step& step);
  bool Store(Step& step);
  bool Type(Step& step);
  bool State(Step& step);
  bool Pilot(Step& step);
  bool Layout(Step& step);
  bool Screenshot(Step& step);
  // Reads a count or time of the step; false (the step failed) when it is not one.
  bool Number(const Step& step, const std::string& s, double& v);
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
