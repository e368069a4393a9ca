/*
 * Runs matches without the lobby, from a component that does the lobby's part. Its Start launches
 * Play, which sets the mode and level on the controller, prepares the boss list and clock, and
 * then waits for LoadGame. Update follows the controller's state and, with playOn set, answers a
 * win or loss with Next, which goes back to the menu and launches Play again. The loaded flag
 * keeps Update idle while a match is being set up. A failed start sets the failed flag and quits,
 * and RunHeadlessMatch turns both flags into an exit code.
 */
#include "gameplay/match/MatchRunner.h"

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
#include "screens/hud/MatchScreens.h"
#include "screens/hud/ShowAdsIngame.h"
#include "sdk/config/RemoteConfigManager.h"

namespace match_runner {

// Reads "mode:level" with the mode in any letter case, so "PK:12" gives PKMode and level 12. A
// missing colon, an unknown mode or a level outside 1 to 999999 gives nullopt.
std::optional<MatchSpec> ParseMatchSpec(const std::string& text) {
  auto colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  std::string mode = text.substr(0, colon);
  std::string lv = text.substr(colon + 1);
  // The lambda takes unsigned char because std::tolower is undefined for negative char values.
  std::transform(mode.begin(), mode.end(), mode.begin(), [](unsigned char c) { return std::tolower(c); });
  MatchSpec spec;
  if (mode == "survivor") spec.mode = GameEnum::GameMode::Survivor;
  else if (mode == "pk" || mode == "pkmode") spec.mode = GameEnum::GameMode::PKMode;
  else if (mode == "challenge") spec.mode = GameEnum::GameMode::Challenge;
  else return std::nullopt;
  // Six digits at most keep std::stoi within int, so it cannot throw. Signs, spaces and a second
  // colon fail the digit check.
  if (lv.empty() || lv.size() > 6 || !std::all_of(lv.begin(), lv.end(), [](unsigned char c) { return std::isdigit(c); }))
    return std::nullopt;
  spec.level = std::stoi(lv);
  if (spec.level < 1) return std::nullopt;
  return spec;
}

// Reads the mode and level from the controller, so both must be set before the call. Without a
// controller, a level table or a row it changes nothing.
void ShowMatchScreen() {
  auto* gc = GameController::Instance();
  if (!gc || !gc->levelData) return;
  const LevelInfo* row = match_data::LevelRow(gc->levelData.get(), gc->currLevel);
  if (!row) return;
  if (gc->gameMode == GameEnum::GameMode::Survivor) {
    gc->listIDBoss = row->idBoss;
  } else {
    gc->listIDBoss = gc->levelData->RandIDBoss();
  }
  if (auto* tc = engine::FindObjectOfType<TimeCtr>()) tc->Initialize(row->timeRequire);
  // The guard is enabled when the setting is 0. The stored value, or 1 if there is none, is the
  // fallback handed to the remote lookup.
  if (auto* guard = engine::FindObjectOfType<ShowAdsIngame>())
    guard->setEnabled(RemoteConfigManager::GetLong("cf_show_ads_ingame", records::GetInt("cf_show_ads_ingame", 1)) == 0);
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

  void Start() override { StartCoroutine(Play()); }

  void Update() override {
    auto* gc = GameController::Instance();
    // A state is handled once, when it differs from the last one seen, so a result that lasts many
    // frames starts a single Next.
    if (!gc || !loaded || gc->gameState == last_) return;
    last_ = gc->gameState;
    engine::Log::Info("match: state {} at {:.1f} s, gold {}, energy {}", EnumName(gc->gameState), engine::Time::time(),
                      gc->coinTotal, gc->diamondTotal);
    if (playOn && (last_ == GameEnum::GameState::Win || last_ == GameEnum::GameState::Lose))
      StartCoroutine(Next(last_ == GameEnum::GameState::Win));
  }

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
    gc->gameMode = mode;
    gc->currLevel = level;
    ShowMatchScreen();
    engine::Log::Info("match: loading {} level {}", EnumName(mode), level);
    co_await gc->LoadGame();
    if (!gc->lastLoadOk()) {
      Fail(fmt::format("{} level {} could not be loaded", EnumName(mode), level));
      co_return;
    }
    loaded = true;
    // Takes over the state the load ended in, so that Update reports only the changes after it.
    last_ = gc->gameState;
  }

  engine::Task Next(bool won) {
    // The counts are copied before the wait, so a screen shown in an earlier match cannot end it:
    // with winShows at 2, the wait ends when the count becomes 3.
    const int winShows = WinScreen::shows, loseShows = LoseScreen::shows;
    co_await engine::WaitUntil([=] { return WinScreen::shows != winShows || LoseScreen::shows != loseShows; });
    co_await engine::WaitRealSeconds(kResultSeconds);
    auto* gc = GameController::Instance();
    if (!gc) co_return;
    // Cleared before BackToMenu, so the state changes of the return and of the next load are
    // neither logged nor taken for a result.
    loaded = false;
    gc->BackToMenu(false);
    // Survivor goes on with the stored level, while the other modes play the same level again.
    if (mode == GameEnum::GameMode::Survivor) level = records::GetLevel(Level_type::Normal);
    engine::Log::Info("match: {}; next: {} level {}", won ? "won" : "lost", EnumName(mode), level);
    StartCoroutine(Play());
  }

  static constexpr float kResultSeconds = 4;

  void Fail(const std::string& why) {
    engine::Log::Error("match: {}", why);
    failed = true;
    engine::Application::Quit();
  }

  GameEnum::GameState last_ = GameEnum::GameState::Menu;
};

}  // namespace

void StartHeadlessMatch(GameEnum::GameMode mode, int level, bool playOn) {
  match_assets::RegisterMainScene();
  engine::SceneManager::LoadScene(match_assets::kMainScene);
  // Play reads these fields only after its first frame wait, so filling them in after AddComponent
  // is early enough.
  auto* h = engine::GameObject::Create("HeadlessMatch")->AddComponent<HeadlessMatch>();
  h->mode = mode;
  h->level = level;
  h->playOn = playOn;
}

// A missing driver counts as a failure. False does not mean the match has loaded, only that no
// failure has been noted so far.
bool HeadlessMatchFailed() {
  auto* h = engine::FindObjectOfType<HeadlessMatch>(true);
  return !h || h->failed;
}

int RunHeadlessMatch(GameEnum::GameMode mode, int level, int64_t frames, float dt) {
  StartHeadlessMatch(mode, level);
  auto& world = engine::World::Get();
  auto* h = engine::FindObjectOfType<HeadlessMatch>();
  for (int64_t f = 0; f < frames && h && !h->failed; ++f) world.StepFrame(dt);
  // Running out of frames before the load finishes also counts as a failure, so a very small frame
  // count returns 1.
  bool failed = !h || h->failed || !h->loaded;
  // Called by hand to log the closing summary at the end of the run.
  if (h) h->OnApplicationQuit();
  return failed ? 1 : 0;
}

}  // namespace match_runner
