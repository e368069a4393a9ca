/*
 * Runs a text script against the live game, for tests. Load turns the file into steps, checking
 * verbs, argument counts and some values up front. BeforeFrame then runs steps in order until one
 * needs more frames. A step's function returns true when it is finished, failed or not, and false
 * to be called again before the next frame. Steps that span frames keep their progress in
 * waitFrames_ and pending_, which are reset between steps. Fail records the exit code and ends the
 * script.
 */
#include "app/ScriptDriver.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>

#include <fmt/format.h>

#include "engine/services/simulated_store.h"
#include "engine/camera/camera.h"
#include "engine/core/calendar.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"
#include "engine/services/ad_mediation_client.h"
#include "engine/services/service_recorder.h"
#include "engine/services/simulated_ad_network.h"
#include "engine/services/simulated_services.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/skeleton_graphic.h"
#include "engine/ui/ui_query.h"
#include "foundation/framework/FrameworkTemplates.h"
#include "foundation/framework/PopupManager.h"
#include "foundation/framework/ScreenManager.h"
#include "gameplay/match/GameController.h"
#include "sdk/net/DownloadManager.h"
#include "app/LayoutCheck.h"
#include "app/Simulation.h"
#include "sdk/config/RemoteConfigManager.h"

using engine::GameObject;

namespace app {
namespace {

// For a wait-for without a time; turned into frames with dt_, so it is game time rather than real
// time.
constexpr float kDefaultWaitSeconds = 60;
// The object's name is how a later "pilot off" finds what "pilot on" made.
constexpr const char* kPilotObject = "ScriptPilot";

// Empty parts are kept: "a||b" gives "a", "", "b", and empty text gives one empty part. Matches
// relies on there being at least one when it takes the last.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

bool IsScreenOrPopupClass(const std::string& name) {
  return engine::Templates::Exists(std::string(kScreenTemplateFolder) + "/" + name) ||
         engine::Templates::Exists(std::string(kPopupTemplateFolder) + "/" + name);
}

bool ScreenShown(const std::string& name) {
  ScreenManager* m = ScreenManager::Existing();
  BaseScreen* s = m ? m->currentScreen.get() : nullptr;
  return s && s->name() == name && s->gameObject()->activeInHierarchy();
}

// Looks through the whole stack, so a popup covered by another still counts if it is active.
bool PopupShown(const std::string& name) {
  PopupManager* m = PopupManager::Existing();
  if (!m) return false;
  for (auto& p : m->popupStacks)
    if (p && p->name() == name && p->gameObject()->activeInHierarchy()) return true;
  return false;
}

// Whether `go` is named by the path: its last part is the object's name, and the parts
// before it are names of its ancestors, nearest last.
bool Matches(const GameObject* go, const std::vector<std::string>& parts) {
  if (go->name() != parts.back()) return false;
  const GameObject* g = go->parent();
  // Ancestors may be skipped: "Shop/Buy" matches Shop/Panel/Buy, as the loop climbs past Panel
  // until it meets Shop.
  for (int i = static_cast<int>(parts.size()) - 2; i >= 0; --i) {
    while (g && g->name() != parts[static_cast<size_t>(i)]) g = g->parent();
    if (!g) return false;
    // Climbs past the ancestor just used, so "A/A/B" needs two different ancestors named A.
    g = g->parent();
  }
  return true;
}

// An inactive object hides its whole subtree. Parents are added before their children and siblings
// in order, which fixes the object that steps using the first match will take.
void Collect(GameObject* go, const std::vector<std::string>& parts, std::vector<GameObject*>& out) {
  if (!go->activeInHierarchy()) return;
  if (Matches(go, parts)) out.push_back(go);
  for (int i = 0; i < go->childCount(); ++i) Collect(go->child(i), parts, out);
}

// Active objects named by the path.
std::vector<GameObject*> FindActive(const std::string& path) {
  std::vector<GameObject*> out;
  const auto parts = Split(path, '/');
  engine::World::Get().ForEachRoot([&](GameObject* root) {
    Collect(root, parts, out);
    return true;
  });
  return out;
}

// A screen or popup of that class shown, or an active object of that name. A name that
// is a screen or popup class counts only as one (a match object may share it).
bool Present(const std::string& name) {
  if (IsScreenOrPopupClass(name)) return ScreenShown(name) || PopupShown(name);
  return !FindActive(name).empty();
}

// An object without a Selectable passes, so plain objects with a click handler of their own can be
// tapped as well.
bool Interactable(const GameObject* go) {
  const auto* s = go->GetComponent<engine::ui::Selectable>();
  return !s || (s->isActiveAndEnabled() && s->IsInteractable());
}

std::string PrefValue(const std::string& key) {
  using engine::PlayerPrefs;
  if (!PlayerPrefs::HasKey(key)) return "";
  const int i = PlayerPrefs::GetInt(key, INT_MIN);
  // GetInt hands back its default when the value is not an int, so one call can't tell a stored
  // INT_MIN from a string. Asking again with INT_MAX settles it: only a real INT_MIN comes back as
  // INT_MIN both times.
  if (i != INT_MIN || PlayerPrefs::GetInt(key, INT_MAX) == INT_MIN) return std::to_string(i);
  // NAN plays the same part for floats: if it comes back, the value is read as a string.
  const float f = PlayerPrefs::GetFloat(key, NAN);
  if (!std::isnan(f)) return fmt::format("{}", f);
  return PlayerPrefs::GetString(key, "");
}

// "absent", or the object's text (its own label or its first child's) and, for a
// button, whether it takes taps.
std::string Describe(const std::string& path) {
  const auto found = FindActive(path);
  if (found.empty()) return "absent";
  // Where several objects match, the first in hierarchy order is described.
  const GameObject* go = found.front();
  const auto* text = go->GetComponent<engine::ui::Text>();
  if (!text) text = go->GetComponentInChildren<engine::ui::Text>();
  std::string out = text ? fmt::format("\"{}\"", text->text()) : std::string("shown");
  // A full image adds nothing; a half-filled one on a disabled button gives a line such as "Buy"
  // fill=0.50 disabled.
  if (const auto* img = go->GetComponent<engine::ui::Image>(); img && img->fillAmount() < 1)
    out += fmt::format(" fill={:.2f}", static_cast<double>(img->fillAmount()));
  if (go->GetComponent<engine::ui::Selectable>()) out += Interactable(go) ? " interactable" : " disabled";
  if (const auto* skel = go->GetComponent<engine::ui::SkeletonGraphic>()) {
    const engine::TrackEntry* e = skel->ShownEntry();
    out += fmt::format(" skin={} anim={}", skel->skin(), e ? e->AnimationName() : std::string());
    // Looping is tested first, so a looping animation is not reported as complete or playing.
    if (e) out += e->loop ? " looping" : e->IsComplete() ? " complete" : " playing";
  }
  return out;
}

std::optional<double> ParseUtc(const std::string& s) {
  size_t used = 0;  // what follows the seconds is not read
  const auto at = engine::calendar::Parse(s, "%Y-%m-%dT%H:%M:%S", engine::calendar::Digits::UpToWidth, &used);
  if (!at) return std::nullopt;
  return static_cast<double>(engine::calendar::FromUtc(*at));
}

const std::string& FirstArg(const std::vector<std::string>& args) {
  // Static, so the reference returned for a step without words stays valid.
  static const std::string kNone;
  return args.empty() ? kNone : args[0];
}

}  // namespace

// Verbs that share a function are told apart there by step.verb. A limit of 64 words lets a value
// contain spaces. The table is static because loaded steps keep pointers into it. A new verb needs
// a row here, and a case in BadArguments if its values are to be checked before the run.
std::span<const ScriptDriver::Verb> ScriptDriver::Verbs() {
  // Each step: its verb, how many words may follow it, the function that runs it, and
  // its words as --help lists them.
  static const Verb kVerbs[] = {
      {"frames", 1, 1, &ScriptDriver::Frames, "frames N"},
      {"seconds", 1, 1, &ScriptDriver::Frames, "seconds S"},
      {"wait-for", 1, 2, &ScriptDriver::WaitFor, "wait-for NAME|A|B|!NAME [SECONDS]"},
      {"tap", 1, 1, &ScriptDriver::Tap, "tap NAME"},
      {"expect", 1, 1, &ScriptDriver::Expect, "expect NAME"},
      {"expect-not", 1, 1, &ScriptDriver::Expect, "expect-not NAME"},
      {"pref", 1, 64, &ScriptDriver::Pref, "pref KEY [VALUE]"},
      {"state", 0, 0, &ScriptDriver::State, "state"},
      {"pilot", 1, 1, &ScriptDriver::Pilot, "pilot on|off"},
      {"screenshot", 1, 1, &ScriptDriver::Screenshot, "screenshot FILE"},
      {"show", 1, 1, &ScriptDriver::Show, "show NAME"},
      {"clock", 1, 1, &ScriptDriver::Clock, "clock YYYY-MM-DDTHH:MM:SS"},
      {"ads", 1, 2, &ScriptDriver::Ads, "ads ok|fail|fill S"},
      {"store", 1, 2, &ScriptDriver::Store, "store granted|cancelled|failed [S] | never | sheet on|off | timeout S"},
      {"type", 1, 2, &ScriptDriver::Type, "type NAME [TEXT]"},
      {"picture", 1, 1, &ScriptDriver::Picture, "picture NAME"},
      {"press", 1, 1, &ScriptDriver::Press, "press NAME"},
      {"release", 1, 1, &ScriptDriver::Press, "release NAME"},
      {"remote", 2, 64, &ScriptDriver::Remote, "remote KEY VALUE"},
      {"downloads", 0, 1, &ScriptDriver::Downloads, "downloads [SECONDS]"},
      {"events", 1, 1, &ScriptDriver::Events, "events NAME"},
      {"layout", 0, 1, &ScriptDriver::Layout, "layout [NAME]"}};
  return kVerbs;
}

const ScriptDriver::Verb* ScriptDriver::FindVerb(const std::string& name) {
  // Exact and case-sensitive; null tells Load that the verb is unknown.
  for (const Verb& v : Verbs())
    if (name == v.name) return &v;
  return nullptr;
}

std::string ScriptDriver::StepsHelp() {
  std::string text = "Script steps (--script FILE, one a line, # starts a comment):\n";
  for (const Verb& v : Verbs()) text += fmt::format("  {}\n", v.usage);
  return text;
}

// Seconds are divided by dt_ to get frames, so it must not be 0. Without a fixed step, times are
// counted as if the game ran at 30 frames a second.
ScriptDriver::ScriptDriver(std::ostream& out, float frameDt) : out_(out), dt_(frameDt > 0 ? frameDt : 1.0f / 30.0f) {}

// Stops at the first bad line with "path:line: reason" in `error`. Steps read before that line
// stay in steps_, so a driver whose Load failed should not be run.
bool ScriptDriver::Load(const std::string& path, std::string& error) {
  file_ = path;
  std::error_code dirEc;
  // On Linux a directory can be opened as a stream and then yields no lines, which would pass for
  // an empty script. A missing path is not a directory and falls through to the open below.
  if (std::filesystem::is_directory(path, dirEc)) {
    error = "the script " + path + " is a directory";
    return false;
  }
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the script " + path;
    return false;
  }
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    // The cut is made at the first # anywhere in the line, so an argument can't contain one: "pref
    // KEY #1" becomes "pref KEY", which prints the value instead of setting it.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    Step step;
    step.line = n;
    // Blank and comment lines make no step but are counted in n, so messages give the line of the
    // file.
    if (!(words >> step.verb)) continue;
    for (std::string w; words >> w;) step.args.push_back(w);
    const Verb* verb = FindVerb(step.verb);
    if (!verb) {
      error = fmt::format("{}:{}: unknown step '{}'", path, n, step.verb);
      return false;
    }
    if (step.args.size() < verb->minArgs || step.args.size() > verb->maxArgs) {
      error = fmt::format("{}:{}: '{}' takes {} argument(s)", path, n, step.verb,
                          verb->minArgs == verb->maxArgs ? std::to_string(verb->minArgs)
                                                         : fmt::format("{} or {}", verb->minArgs, verb->maxArgs));
      return false;
    }
    // Comes after the count check, because BadArguments reads a[0] without looking whether it is
    // there.
    if (std::string why = BadArguments(step); !why.empty()) {
      error = fmt::format("{}:{}: {}", path, n, why);
      return false;
    }
    step.kind = verb;
    steps_.push_back(std::move(step));
  }
  return true;
}

// Returns the reason, or empty text when the step is fine. Only the verbs named below are checked
// here; the others judge their words when they run, so such a mistake shows up in the middle of a
// script.
std::string ScriptDriver::BadArguments(const Step& step) {
  // Counts and times become frame counts: anything not finite or past these would
  // overflow them (or hang the run).
  constexpr double kMaxFrames = 1e8;
  constexpr double kMaxSeconds = 1e6;
  auto check = [&](const std::string& s, double max) -> std::string {
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // Written as !(v >= 0) so that NaN, which fails every comparison, is refused. "5s" fails
    // because reading stops at the s, and "inf" because it is above max.
    if (end == s.c_str() || *end != '\0' || !(v >= 0) || !(v <= max))
      return fmt::format("'{}' takes a number from 0 to {:g}, not '{}'", step.verb, max, s);
    return "";
  };
  const auto& a = step.args;
  if (step.verb == "frames") return check(a[0], kMaxFrames);
  if (step.verb == "seconds") return check(a[0], kMaxSeconds);
  if (step.verb == "downloads" && !a.empty()) return check(a[0], kMaxSeconds);
  if (step.verb == "wait-for") {
    // "A||B" and a lone "!" are refused here: an empty name would otherwise be searched for until
    // the time ran out.
    for (const std::string& name : Split(a[0], '|'))
      if (name.empty() || name == "!") return fmt::format("'wait-for' needs a name, not '{}'", a[0]);
    if (a.size() > 1) return check(a[1], kMaxSeconds);
  }
  return "";
}

// Does not stop the calling function: it still has to return. With ended_ set, BeforeFrame runs no
// further step.
void ScriptDriver::Fail(const Step& step, const std::string& what) {
  out_ << file_ << ":" << step.line << ": " << what << std::endl;
  exitCode_ = 1;
  ended_ = true;
}

// One line for the state step and for failure messages, such as "screen=MainScreen popups=none
// game=none". Popups are listed even when inactive, unlike in PopupShown.
std::string ScriptDriver::StateLine() const {
  std::string screen = "none";
  if (ScreenManager* m = ScreenManager::Existing(); m && m->currentScreen) screen = m->currentScreen->name();
  std::string popups;
  if (PopupManager* m = PopupManager::Existing())
    for (auto& p : m->popupStacks)
      if (p) popups += (popups.empty() ? "" : ",") + p->name();
  std::string game = "none";
  if (auto* gc = GameController::Instance())
    game = fmt::format("{} mode={} level={}", EnumName(gc->gameState), EnumName(gc->gameMode), gc->currLevel);
  return fmt::format("screen={} popups={} game={}", screen, popups.empty() ? "none" : popups, game);
}

// Called before a frame; true means the script needs further frames. Steps that finish at once run
// one after another here, so an expect, a tap and a state can all fall before the same frame.
bool ScriptDriver::BeforeFrame() {
  while (!ended_ && next_ < steps_.size()) {
    Step& step = steps_[next_];
    if (!Run(step)) return !ended_;  // spans more frames
    // After a failure next_ stays on the failed step and "script: done" is not printed.
    if (ended_) break;
    ++next_;
    // -1 marks a step that has not begun; without the reset the next wait would take over the old
    // count of 0 and end at once.
    waitFrames_ = -1;
    pending_ = false;
  }
  if (!ended_) {
    // Set so that later calls return false without printing the line again.
    ended_ = true;
    out_ << "script: done" << std::endl;
  }
  return false;
}

bool ScriptDriver::Run(Step& step) {
  // Load sets `kind` for the steps it keeps, so the lines below serve a step that came without
  // one.
  if (step.kind) return (this->*step.kind->run)(step);
  Fail(step, "unknown step " + step.verb);
  return true;
}

// Writes the number to v, or fails the step and returns false; callers then return true, since the
// step is over. No upper limit is applied here, unlike in BadArguments.
bool ScriptDriver::Number(const Step& step, const std::string& s, double& v) {
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || *end != '\0' || !(v >= 0)) {
    Fail(step, fmt::format("'{}' is not a number of {}", s, step.verb == "frames" ? "frames" : "seconds"));
    return false;
  }
  return true;
}

bool ScriptDriver::Frames(Step& step) {
  const std::string& verb = step.verb;
  const std::string arg = FirstArg(step.args);
  if (waitFrames_ < 0) {
    double v = 0;
    if (!Number(step, arg, v)) return true;
    // A count of frames is cut to a whole number, so 2.9 gives 2; seconds are rounded, because 0.5
    // / dt_ at 30 frames a second can come out just under 15.
    waitFrames_ = verb == "frames" ? static_cast<long>(v) : std::lround(v / dt_);
    out_ << verb << " " << arg << std::endl;
  }
  // "frames 3" returns false three times and true on the fourth call, so three frames pass in
  // between; "frames 0" ends at once.
  if (waitFrames_ == 0) return true;
  --waitFrames_;
  return false;
}

bool ScriptDriver::WaitFor(Step& step) {
  const std::string arg = FirstArg(step.args);
  const auto names = Split(arg, '|');
  if (waitFrames_ < 0) {
    double limit = kDefaultWaitSeconds;
    if (step.args.size() > 1 && !Number(step, step.args[1], limit)) return true;
    waitFrames_ = std::lround(limit / dt_);
    pending_ = true;
    step.args.resize(1);
    // Kept as text in the step itself, because waitFrames_ counts down and the messages below need
    // the total. "wait-for Menu 2" at 30 frames a second leaves "60" as the second word.
    step.args.push_back(std::to_string(waitFrames_));  // the frames it may take
  }
  // The names are tried in order and the first that holds ends the wait. The test comes before the
  // countdown, so something already there takes 0.0 s.
  for (const auto& n : names) {
    // "!NAME" waits for it to be gone (the splash over the menu, say).
    const bool gone = !n.empty() && n[0] == '!';
    if (gone ? !Present(n.substr(1)) : Present(n)) {
      // With 60 frames allowed and 45 left, 15 have passed: 0.5 s at 30 frames a second.
      const long total = std::stol(step.args[1]);
      out_ << "wait-for " << arg << ": " << n
           << fmt::format(" after {:.1f} s", static_cast<double>(total - waitFrames_) * dt_) << std::endl;
      return true;
    }
  }
  // Tested after the names, so they get one more look when the count has reached 0.
  if (waitFrames_ == 0) {
    Fail(step, fmt::format("{} did not show within {:.1f} s ({})", arg,
                           static_cast<double>(std::stol(step.args[1])) * dt_, StateLine()));
    return true;
  }
  --waitFrames_;
  return false;
}

// Tries each alternative and each object of that name until one can really be hit. A UI object is
// clicked within this call; a world object takes two calls, one for the press and one for the
// release.
bool ScriptDriver::Tap(Step& step) {
  const std::string arg = FirstArg(step.args);
  if (pending_) {
    // A world tap: the press went down a frame ago; now the release.
    engine::Input::QueueMouseButton(0, false, tapAt_);
    out_ << "tap " << arg << std::endl;
    return true;
  }
  // Overwritten by later attempts, so a failed tap reports the reason of the last candidate
  // refused.
  std::string why = "nothing active is named " + arg;
  for (const auto& path : Split(arg, '|')) {
    auto found = FindActive(path);
    if (found.empty()) continue;
    for (GameObject* go : found) {
      auto* rt = go->GetComponent<engine::ui::RectTransform>();
      if (!rt) {
        // An object of the world: pressed where the main camera shows it.
        engine::Camera* cam = engine::Camera::main();
        if (!cam) {
          why = path + " is in the world and there is no camera";
          continue;
        }
        const engine::Vec3 s = cam->WorldToScreenPoint(go->transform().position());
        const engine::Vec2 at{s.x, s.y};
        if (at.x < 0 || at.y < 0 || at.x > static_cast<float>(cam->pixelWidth) ||
            at.y > static_cast<float>(cam->pixelHeight)) {
          why = path + " is off the screen";
          continue;
        }
        // UI over that point would take the press in place of the world object, so the candidate
        // is refused and the message names what lies on top.
        if (engine::ui::Graphic* over = engine::ui::EventSystem::Raycast(at)) {
          why = fmt::format("the press at {} lands on {}", path, engine::ui::UiQuery::PathOf(over->gameObject()));
          continue;
        }
        engine::Input::QueueMouseButton(0, true, at);
        tapAt_ = at;
        // Returning false lets a frame pass with the button down; pending_ sends the next call to
        // the release, at the point kept in tapAt_.
        pending_ = true;
        return false;
      }
      if (!Interactable(go)) {
        why = path + " is not interactable";
        continue;
      }
      const engine::Vec2 at = rt->WorldCenter();
      // The click goes to whatever is on top at the object's centre, as a finger's would, so this
      // finds out first who would receive it.
      engine::ui::Graphic* hit = engine::ui::EventSystem::Raycast(at);
      GameObject* handler =
          hit ? engine::ui::EventSystem::GetEventHandler<engine::ui::IPointerClickHandler>(hit->gameObject()) : nullptr;
      bool mine = false;
      // Climbs from the named object: the handler may be the object itself or an ancestor. Naming
      // the label inside a button works, while a popup covering the button makes the handler a
      // stranger and the tap is refused.
      for (const GameObject* g = go; g && handler; g = g->parent())
        if (g == handler) mine = true;
      if (!mine) {
        why = fmt::format("the press at {} lands on {}", path,
                          hit ? engine::ui::UiQuery::PathOf(hit->gameObject()) : std::string("nothing"));
        continue;
      }
      engine::ui::EventSystem::Click(at);
      out_ << "tap " << path << std::endl;
      return true;
    }
  }
  Fail(step, "tap " + arg + ": " + why);
  return true;
}

// Looks once, without waiting; a thing that takes time to appear needs a wait-for first.
bool ScriptDriver::Expect(Step& step) {
  const std::string& verb = step.verb;
  const std::string arg = FirstArg(step.args);
  const bool want = verb == "expect";
  if (Present(arg) != want) Fail(step, fmt::format("{} {}: {} ({})", verb, arg, want ? "not there" : "there", StateLine()));
  else out_ << verb << " " << arg << std::endl;
  return true;
}

bool ScriptDriver::Pref(Step& step) {
  const std::string arg = FirstArg(step.args);
  // With a value it sets the key first (a whole number as an int, another number as
  // a float, else a string), so a script can start from a given state.
  if (step.args.size() > 1) {
    // The value is the rest of the line (words joined by one space).
    std::string v = step.args[1];
    for (size_t i = 2; i < step.args.size(); ++i) v += " " + step.args[i];
    char* end = nullptr;
    // `end` shows whether the whole text was a number: "12" is stored as an int, "1.5" stops at
    // the point and becomes a float. A whole number beyond int, such as 99999999999, also ends up
    // as a float.
    const long i = std::strtol(v.c_str(), &end, 10);
    if (!v.empty() && *end == '\0' && i >= INT_MIN && i <= INT_MAX) {
      engine::PlayerPrefs::SetInt(arg, static_cast<int>(i));
    } else if (const float f = std::strtof(v.c_str(), &end); !v.empty() && *end == '\0') {
      engine::PlayerPrefs::SetFloat(arg, f);
    } else {
      engine::PlayerPrefs::SetString(arg, v);
    }
  }
  // Read back from the preferences, so the line shows what is stored. A missing key prints nothing
  // after the "=".
  out_ << arg << "=" << PrefValue(arg) << std::endl;
  return true;
}

// Reports without judging: an absent object is printed as "absent" and the script goes on.
bool ScriptDriver::Show(Step& step) {
  const std::string arg = FirstArg(step.args);
  out_ << arg << ": " << Describe(arg) << std::endl;
  return true;
}

// Unlike Tap it does not test what lies on top or whether the object is interactable; the event
// goes to the object's centre. For a release the object must still be active, and its present
// position is used.
bool ScriptDriver::Press(Step& step) {
  const std::string& verb = step.verb;
  const std::string arg = FirstArg(step.args);
  // A finger held down on a UI object (press), or lifted from it (release).
  const auto found = FindActive(arg);
  auto* rt = found.empty() ? nullptr : found.front()->GetComponent<engine::ui::RectTransform>();
  if (!rt) {
    Fail(step, verb + " " + arg + ": no active UI object of that name");
    return true;
  }
  if (verb == "press") engine::ui::EventSystem::PointerDown(rt->WorldCenter());
  else engine::ui::EventSystem::PointerUp(rt->WorldCenter());
  out_ << verb << " " << arg << std::endl;
  return true;
}

// The skeleton comes first: an object with one is not searched for an image. A missing object or
// picture is printed, not failed.
bool ScriptDriver::Picture(Step& step) {
  const std::string arg = FirstArg(step.args);
  // The picture an image or a skeleton shows (its own, else its first child's).
  const auto found = FindActive(arg);
  const GameObject* go = found.empty() ? nullptr : found.front();
  const auto* skel = go ? go->GetComponent<engine::ui::SkeletonGraphic>() : nullptr;
  const engine::ui::Image* img = nullptr;
  if (go && !skel) {
    img = go->GetComponent<engine::ui::Image>();
    if (!img) img = go->GetComponentInChildren<engine::ui::Image>();
  }
  out_ << arg << ": ";
  if (!go) out_ << "absent";
  else if (skel) out_ << "picture " << skel->PictureName();
  else if (img) out_ << "picture " << img->sprite();
  else out_ << "no picture";
  out_ << std::endl;
  return true;
}

bool ScriptDriver::Clock(Step& step) {
  const std::string arg = FirstArg(step.args);
  // Sets the wall clock (UTC) the game reads for dates; game time goes on as it was.
  auto* manual = engine::World::Get().manualClock();
  const std::optional<double> at = ParseUtc(arg);
  if (!manual || !at) {
    Fail(step, manual ? "clock takes YYYY-MM-DDTHH:MM:SS (UTC)" : "clock needs the simulated clock");
    return true;
  }
  // ShiftWallClock takes a difference: with the clock at 4400 and the target at 5000 it moves by
  // 600.
  manual->ShiftWallClock(*at - manual->UnixSeconds());
  out_ << "clock " << arg << std::endl;
  return true;
}

// Prints the count, 0 included, for the reader of the output to compare; it fails on nothing.
bool ScriptDriver::Events(Step& step) {
  const std::string arg = FirstArg(step.args);
  // How many events of that name the simulated analytics service has received.
  out_ << "events " << arg << "=" << engine::ServiceRecorder::Get().Find("analytics", "event", arg).size()
       << std::endl;
  return true;
}

bool ScriptDriver::Remote(Step& step) {
  const std::string arg = FirstArg(step.args);
  // A value the simulated remote-config server sends, as a real one would: it reaches
  // the game through the start-up fetch, so it must come before that fetch ends.
  auto service = std::dynamic_pointer_cast<engine::SimulatedAnalyticsService>(engine::RemoteConfigClient::Get());
  if (!service || RemoteConfigManager::IsInitialized().has_value()) {
    Fail(step, service ? fmt::format("remote {}: must come before the start-up fetch has ended (put it before "
                                     "the first wait)",
                                     arg)
                       : std::string("remote needs the simulated remote-config service"));
    return true;
  }
  std::string v = step.args[1];
  // The value is the rest of the line, with one space between words.
  for (size_t i = 2; i < step.args.size(); ++i) v += " " + step.args[i];
  service->SetServerValue(arg, v);
  out_ << "remote " << arg << "=" << v << std::endl;
  return true;
}

bool ScriptDriver::Ads(Step& step) {
  const std::string arg = FirstArg(step.args);
  // How the simulated ad network ends the next shows: "ok" pays, "fail" does not;
  // "fill S": they pay, and every load answers after S seconds (its fill time).
  auto network = std::dynamic_pointer_cast<engine::SimulatedAdNetwork>(engine::AdMediationClient::Get());
  // "fill" without its seconds leaves this false and gets the usage message below.
  const bool fill = arg == "fill" && step.args.size() == 2;
  double fillSeconds = 0;
  if (fill && !Number(step, step.args[1], fillSeconds)) return true;
  if (!network || (!fill && ((arg != "ok" && arg != "fail") || step.args.size() != 1))) {
    Fail(step, network ? "ads takes ok, fail or fill SECONDS" : "ads needs the simulated ad network");
    return true;
  }
  // A fresh script replaces the network's default whole, so a "fail" or a fill time set by an
  // earlier ads step does not carry over.
  engine::SimulatedAdUnitScript unit;
  unit.closeAfter = 1.0;
  unit.displayFails = arg == "fail";
  if (fill) unit.loadLatency = fillSeconds;
  network->SetDefaultScript(unit);
  out_ << "ads " << arg << (fill ? " " + step.args[1] : "") << std::endl;
  return true;
}

bool ScriptDriver::Downloads(Step& step) {
  const std::string arg = FirstArg(step.args);
  // Downloads take real time while the simulated clock races: each frame waits a
  // little of it until the queue is idle, so the game moves on only a few frames.
  using Clock = std::chrono::steady_clock;
  // waitFrames_ serves just as the mark of the first call here; the limit is a point in real time,
  // not a count of frames. "downloads 2.5" allows 2500 ms.
  if (waitFrames_ < 0) {
    double limit = 10;
    if (!arg.empty() && !Number(step, arg, limit)) return true;
    downloadsUntil_ = Clock::now() + std::chrono::milliseconds(static_cast<long>(limit * 1000));
    waitFrames_ = 0;
  }
  // The remote document is fetched over the network too: its fetch must have ended.
  if (!DownloadManager::IsDownloading() && DownloadManager::PendingCount() == 0 &&
      RemoteConfigManager::IsInitialized().has_value()) {
    out_ << "downloads: idle" << std::endl;
    return true;
  }
  // Checked after the idle test, so a queue that finishes right at the limit still passes.
  if (Clock::now() > downloadsUntil_) {
    Fail(step, fmt::format("downloads still busy after {} s ({})", arg.empty() ? "10" : arg, StateLine()));
    return true;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return false;
}

bool ScriptDriver::Store(Step& step) {
  const std::string arg = FirstArg(step.args);
  // How the simulated store answers the next purchases: granted, cancelled, failed
  // (after SECONDS, 0.3 by default) or never; "sheet on|off" asks the person instead;
  // "timeout SECONDS" sets how long a request may stay open.
  engine::SimulatedStore& store = engine::SimulatedStore::Get();
  const std::string second = step.args.size() > 1 ? step.args[1] : "";
  static const std::vector<std::pair<std::string, engine::StoreResult>> kOutcomes = {
      {"granted", engine::StoreResult::Granted},
      {"cancelled", engine::StoreResult::Cancelled},
      {"failed", engine::StoreResult::Failed}};
  // "sheet" with another word falls through to the last branch, where it is no known outcome and
  // fails with the usage text.
  if (arg == "sheet" && (second == "on" || second == "off")) {
    store.SetSheet(second == "on");
  } else if (arg == "timeout") {
    double v = 0;
    // "timeout" without seconds arrives as empty text, which Number refuses.
    if (!Number(step, second, v)) return true;
    store.SetTimeout(v);
  } else if (arg == "never" && second.empty()) {
    store.SetDefaultAnswer({engine::StoreResult::Granted, 0, true});
  } else {
    auto it = std::find_if(kOutcomes.begin(), kOutcomes.end(), [&](const auto& o) { return o.first == arg; });
    double delay = 0.3;
    if (it == kOutcomes.end()) {
      Fail(step, "store takes granted|cancelled|failed [SECONDS], never, sheet on|off or timeout SECONDS");
      return true;
    }
    // "granted 2" answers after 2 seconds, a plain "granted" after 0.3.
    if (!second.empty() && !Number(step, second, delay)) return true;
    store.SetDefaultAnswer({it->second, delay, false});
  }
  out_ << "store " << arg << (second.empty() ? "" : " " + second) << std::endl;
  return true;
}

bool ScriptDriver::Type(Step& step) {
  const std::string arg = FirstArg(step.args);
  // Types into the active text field of that name (replacing what it holds).
  const std::string text = step.args.size() > 1 ? step.args[1] : "";
  auto found = FindActive(arg);
  engine::ui::InputField* field = nullptr;
  // Several objects may share the name; the first that has an input field is used, and `field`
  // stays null if none has.
  for (GameObject* go : found)
    if ((field = go->GetComponent<engine::ui::InputField>())) break;
  if (!field || !field->IsInteractable()) {
    Fail(step, field ? arg + " does not take typing" : "no active text field is named " + arg);
    return true;
  }
  field->setText(text);
  out_ << "type " << arg << " " << text << std::endl;
  return true;
}

bool ScriptDriver::State(Step&) {
  out_ << "state: " << StateLine() << std::endl;
  return true;
}

bool ScriptDriver::Pilot(Step& step) {
  const std::string arg = FirstArg(step.args);
  // The object's existence is the pilot's on or off state, so a second "on" adds no second pilot
  // and a second "off" does nothing.
  GameObject* host = engine::World::Get().FindByName(kPilotObject);
  if (arg == "on") {
    if (!host) {
      host = GameObject::Create(kPilotObject);
      // Keeps the pilot through scene loads, so it can be switched on before a match is loaded.
      engine::DontDestroyOnLoad(host);
      simulation::AddPilot(host);
    }
  } else if (arg == "off") {
    if (host) {
      engine::Destroy(host);
      engine::Input::QueueMouseButton(0, false, {40, 40});  // the pilot's thumb leaves the stick
    }
  } else {
    Fail(step, "pilot takes on or off");
    return true;
  }
  out_ << "pilot " << arg << std::endl;
  return true;
}

bool ScriptDriver::Layout(Step& step) {
  const std::string arg = FirstArg(step.args);
  // The layout check of one shown screen or popup: each fault on a line, then the verdict.
  const LayoutReport report = CheckShownLayout(arg, pictureDrawable);
  if (!report.shown) {
    // A name that is not shown fails the step, so a misspelt one can't pass as a layout without
    // faults.
    Fail(step, fmt::format("layout {}: not shown ({})", arg.empty() ? "(the top one)" : arg, StateLine()));
    return true;
  }
  // Printed before Fail, which gives only their number.
  for (const auto& f : report.faults) out_ << "layout " << f << std::endl;
  if (!report.faults.empty()) Fail(step, fmt::format("layout {}: {} fault(s)", report.name, report.faults.size()));
  else out_ << "layout " << report.name << ": ok" << std::endl;
  return true;
}

bool ScriptDriver::Screenshot(Step& step) {
  const std::string arg = FirstArg(step.args);
  // The function is set from outside; a run without one can't take pictures.
  if (!screenshot) {
    Fail(step, "screenshot needs the window");
    return true;
  }
  if (!pending_) {
    pending_ = true;
    // Cleared before the request, so an answer that comes within the call itself is not lost.
    shotDone_ = false;
    // The callback writes to this driver, which must therefore live until the answer has come.
    screenshot(arg, [this](bool ok) {
      shotDone_ = true;
      shotOk_ = ok;
    });
    return false;
  }
  // Has no time limit of its own: the step is asked again before each frame until the callback has
  // run.
  if (!shotDone_) return false;
  if (!shotOk_) Fail(step, "the screenshot " + arg + " could not be written");
  else out_ << "screenshot " << arg << std::endl;
  return true;
}

}  // namespace app
