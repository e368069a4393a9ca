/*
 * Starts a match without the menus and follows it to its end. A HeadlessMatch component does the
 * work: its Play coroutine sets mode and level and loads the game, its Update logs changes of
 * state, and its Next coroutine leads from a result to the following match. The `loaded` flag
 * separates loading from play, and `failed` carries a failed load out to the functions at the end.
 * Those functions either leave the frames to the caller or step the world themselves.
 */
#include "app/MatchRunner.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"
#include "engine/core/world.h"
#include "gameplay/actors/PlayerMovement.h"
#include "gameplay/building/HomeCtr.h"
#include "gameplay/match/GameController.h"
#include "gameplay/match/MatchAssets.h"
#include "gameplay/match/MatchRecords.h"
#include "gameplay/match/TimeCtr.h"
#include "gameplay/match/MatchHud.h"
#include "gameplay/match/MatchStart.h"
#include "screens/hud/MatchScreens.h"

namespace match_runner {

// "PK:12" splits at index 2 into "PK" and "12". `error` may be null and is written only on
// failure.
std::optional<MatchChoice> ParseMatchChoice(const std::string& text, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<MatchChoice> {
    if (error) *error = fmt::format("'{}': {}; the modes are {}", text, why, kMatchModes);
    return std::nullopt;
  };
  auto colon = text.find(':');
  if (colon == std::string::npos) return fail("expected MODE:LEVEL, e.g. Survivor:1");
  std::string mode = text.substr(0, colon);
  std::string lv = text.substr(colon + 1);
  // The cast to unsigned char matters: tolower is undefined for negative char values.
  std::transform(mode.begin(), mode.end(), mode.begin(), [](unsigned char c) { return std::tolower(c); });
  MatchChoice choice;
  if (mode == "survivor") choice.mode = GameEnum::GameMode::Survivor;
  else if (mode == "pk" || mode == "pkmode") choice.mode = GameEnum::GameMode::PKMode;
  else if (mode == "challenge") choice.mode = GameEnum::GameMode::Challenge;
  else return fail(fmt::format("unknown mode '{}'", text.substr(0, colon)));
  // At most six digits keeps stoi within int. A second colon, as in "pk:1:2", fails the digit
  // test, while "007" gives 7.
  if (lv.empty() || lv.size() > 6 || !std::all_of(lv.begin(), lv.end(), [](unsigned char c) { return std::isdigit(c); }))
    return fail(fmt::format("the level '{}' is not a whole number from 1 to 999999", lv));
  choice.level = std::stoi(lv);
  if (choice.level < 1) return fail("the level starts at 1");
  return choice;
}


namespace {

// Plays the lobby's part for one match and logs how it goes.
class HeadlessMatch : public engine::Component {
 public:
  GameEnum::GameMode mode = GameEnum::GameMode::Survivor;
  int level = 1;
  bool failed = false;
  bool loaded = false;
  // Until the menus exist: after a result, back to the menu and into the next match.
  bool playOn = false;

  void Start() override {
    resultLink_ = GameController::OnResultShown.Connect([this](bool) { resultShown_ = true; });
    StartCoroutine(Play());
  }

  void Update() override {
    auto* gc = GameController::Instance();
    // Until `loaded` is set, changes made by the loading are not logged. Comparing with last_
    // gives one line for a change, and starts Next once for a result.
    if (!gc || !loaded || gc->gameState == last_) return;
    last_ = gc->gameState;
    engine::Log::Info("match: state {} at {:.1f} s, gold {}, energy {}", EnumName(gc->gameState), engine::Time::time(),
                      gc->coinTotal, gc->diamondTotal);
    if (playOn && (last_ == GameEnum::GameState::Win || last_ == GameEnum::GameState::Lose))
      StartCoroutine(Next(last_ == GameEnum::GameState::Win));
  }

  // RunHeadlessMatch calls this directly too, for its closing log line.
  void OnApplicationQuit() override {
    if (auto* gc = GameController::Instance())
      engine::Log::Info("match: at the end: state {}, gold {}, energy {}, bosses {} of {} left, frame {}",
                        EnumName(gc->gameState), gc->coinTotal, gc->diamondTotal, gc->numBoss, gc->totalEnemies,
                        engine::Time::frameCount());
  }

 private:
  engine::Task Play() {
    co_await engine::NextFrame();  // the controller has prepared the menu
    auto* gc = GameController::Instance();
    if (!gc) {
      Fail("the main scene has no match controller");
      co_return;
    }
    gc->SetMode(mode);
    gc->SetLevel(level);
    match_start::ShowMatchScreen();
    engine::Log::Info("match: loading {} level {}", EnumName(mode), level);
    co_await gc->LoadGame();
    if (!gc->lastLoadOk()) {
      Fail(fmt::format("{} level {} could not be loaded", EnumName(mode), level));
      co_return;
    }
    loaded = true;
    // Takes the present state as known, so Update reports what changes from here on.
    last_ = gc->gameState;
  }

  engine::Task Next(bool won) {
    // Cleared so that the signal of an earlier match can't end the wait below.
    resultShown_ = false;
    co_await engine::WaitUntil([this] { return resultShown_; });
    co_await engine::WaitRealSeconds(kResultSeconds);
    // Fetched anew, since the controller may have gone during the waits.
    auto* gc = GameController::Instance();
    if (!gc) co_return;
    // Cleared before going back to the menu, so Update stays quiet until Play has loaded the next
    // match.
    loaded = false;
    gc->BackToMenu(false);
    // Survivor goes on with the stored level; the other modes repeat the same one.
    if (mode == GameEnum::GameMode::Survivor) level = records::GetLevel(Level_type::Normal);
    engine::Log::Info("match: {}; next: {} level {}", won ? "won" : "lost", EnumName(mode), level);
    StartCoroutine(Play());
  }

  static constexpr float kResultSeconds = 4;

  void Fail(const std::string& why) {
    engine::Log::Error("match: {}", why);
    // The flag is for whoever steps the frames: RunHeadlessMatch ends its loop on it.
    failed = true;
    engine::Application::Quit();
  }

  GameEnum::GameState last_ = GameEnum::GameState::Menu;
  bool resultShown_ = false;
  engine::Connection resultLink_;
};

}  // namespace

// The scene is registered before it is loaded. Setting the fields after AddComponent is early
// enough, because Play reads them only after its first NextFrame.
void StartHeadlessMatch(GameEnum::GameMode mode, int level, bool playOn) {
  match_screens::InstallHud();
  match_assets::RegisterMainScene();
  engine::SceneManager::LoadScene(match_assets::kMainScene);
  auto* h = engine::GameObject::Create("HeadlessMatch")->AddComponent<HeadlessMatch>();
  h->mode = mode;
  h->level = level;
  h->playOn = playOn;
}

bool HeadlessMatchFailed() {
  // Asked every frame by the simulation: the match found once is kept while it lives.
  static engine::Ref<HeadlessMatch> known;
  if (!known) known = engine::FindObjectOfType<HeadlessMatch>(true);
  // No match object counts as a failure, so asking before StartHeadlessMatch gives true.
  return !known || known->failed;
}

int RunHeadlessMatch(GameEnum::GameMode mode, int level, int64_t frames, float dt) {
  StartHeadlessMatch(mode, level);
  auto& world = engine::World::Get();
  auto* h = engine::FindObjectOfType<HeadlessMatch>();
  for (int64_t f = 0; f < frames && h && !h->failed; ++f) world.StepFrame(dt);
  // A match still loading when the frames run out also counts as failed, so `frames` must cover
  // the loading time.
  bool failed = !h || h->failed || !h->loaded;
  if (h) h->OnApplicationQuit();
  return failed ? 1 : 0;
}

}  // namespace match_runner
