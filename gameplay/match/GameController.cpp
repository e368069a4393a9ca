/*
 * Runs a match from the menu to its result: it loads the map and characters, sends the bosses in,
 * keeps the player's gold and energy, and steps the objects in the update list. LoadGame sets the
 * state to InGame, EndSequence sets Win or Lose, and Initialize sets Menu; most match calls return
 * early unless the state is InGame. LoadGame relies on BackToMenu having cleared the previous
 * match, and on the boss ids being filled in after that clearing. Both rivals and the player claim
 * rooms through CloseDoor, and the player's claim sets idMyHome, through which building,
 * upgrading, selling and the hints find the room.
 */
#include "gameplay/match/GameController.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/camera/camera.h"
#include "engine/input/input.h"
#include "engine/input/joystick.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/data/AudioManager.h"
#include "foundation/framework/AddressableCtrl.h"
#include "foundation/framework/pool/PoolManager.h"
#include "gameplay/actors/BossBase.h"
#include "gameplay/actors/CameraController.h"
#include "gameplay/actors/ItemBonus.h"
#include "gameplay/actors/Helicopter.h"
#include "gameplay/actors/PlayerMovement.h"
#include "gameplay/building/BaseItem.h"
#include "gameplay/building/Door.h"
#include "gameplay/building/Bed.h"
#include "gameplay/building/HomeCtr.h"
#include "gameplay/building/Tile.h"
#include "gameplay/match/MapController.h"
#include "gameplay/match/MatchRecords.h"
#include "gameplay/match/MatchServices.h"
#include "gameplay/match/TimeCtr.h"
#include "gameplay/actors/SpecialSkill.h"
#include "gameplay/match/MatchHud.h"
#include "meta/missions/MissionController.h"
#include "meta/quests/QuestManager.h"

using engine::GameObject;
using engine::Vec3;
using GameMode = GameEnum::GameMode;
using GameState = GameEnum::GameState;
using TileState = GameEnum::TileState;

namespace {

// idMyHome is -1 while the player has no room, and level numbers start at 1: an
// index made from either never goes negative.
int PosMod(int a, int n) { return n <= 0 ? 0 : ((a % n) + n) % n; }

const std::string kSkillFolder = "Assets/_Games/Prefabs/SpecialSkills/";
const std::string kTemplateExtension = ".prefab";

}  // namespace

// ---------------------------------------------------------------- lifecycle

void GameController::Awake() {
  Singleton<GameController>::Awake();
  BaseUpdate::RegisterList(&listUpdate);
  // Tables already assigned to the controller are kept; the loaded set fills just the empty ones.
  if (!dataItem || !levelData || !bossLevelStatSO || !dataCharacter || !avatarBoss) {
    match_data::Tables t = match_data::Load();
    if (!dataItem) dataItem = t.dataItem;
    if (!levelData) levelData = t.levelData;
    if (!bossLevelStatSO) bossLevelStatSO = t.bossLevelStatSO;
    if (!dataCharacter) dataCharacter = t.dataCharacter;
    if (!avatarBoss) avatarBoss = t.avatarBoss;
  }
  currSkin_ = records::ChoseSkin();
  if (records::IsFirstOpen()) records::AddTicket(1);
  TrackingData::SetGame(MatchTrackingGame());
}

void GameController::Start() {
  // Without the match scene's pools around it (a bare controller in a test) there is
  // no menu to prepare: it only steps its list.
  if (!PoolManager::Instance()) return;
  reset4TutLv1();
  engine::Time::setTargetFrameRate(60);
  MatchHud::Get().ShowMainScreen();
  if (records::UpgradeButtonState(6)) dataItemState.RaiseBuildLimit(GameEnum::TileState::Gun, 6);
  BackToMenu(false);
}

void GameController::OnDestroy() {
  // The tween's callbacks capture this object, and the list was registered by address in Awake, so
  // both ties are cut before the members go away.
  tween.Kill();
  BaseUpdate::UnregisterList(&listUpdate);
  Singleton<GameController>::OnDestroy();
}

void GameController::Update() {
  // Runs before the state test so that clicks show their effect in the menus as well as in a
  // match.
  PlayClickFx();
  if (gameState != GameState::InGame) return;
  // The count is read before every call: an object enabled during the pass is stepped
  // in this pass, and one that leaves it lets the next one move up into its slot.
  for (i = 0; i < listUpdate.size(); ++i) listUpdate[i]->UpdateAction();
  // Tested again because an object stepped above can end the match, and the bonus boxes, tile taps
  // and hints must not run after that.
  if (gameState != GameState::InGame) return;
  ShowBonusReward();
  TileCtr();
  ShowTut();
}

void GameController::PlayClickFx() {
  if (!clickFx) return;
  if (clickFxLeft_ > 0) {
    // Unscaled time lets the effect run out even while the game's time scale is zero.
    clickFxLeft_ -= engine::Time::unscaledDeltaTime();
    if (clickFxLeft_ <= 0) clickFx->SetActive(false);
  }
  if (!engine::Input::GetMouseButtonUp(0)) return;
  engine::Camera* cam = cameraCtr && cameraCtr->mainCam ? cameraCtr->mainCam : engine::Camera::main();
  if (!cam) return;
  Vec3 at = cam->ScreenToWorldPoint(engine::Input::mousePosition());
  clickFx->transform().setPosition({at.x, at.y, 0});
  // Played again from its start, wherever the last one was.
  clickFx->SetActive(false);
  clickFx->SetActive(true);
  clickFxLeft_ = kClickFxSeconds;
}

void GameController::FixedUpdate() { MatchHud::Get().CheckEnergyInfo(); }

// ---------------------------------------------------------------- loading

void GameController::LoadFailed(const std::string& what) {
  engine::Log::Error("GameController: the match could not load its {}; back to the menu", what);
  MatchHud::Get().ShowNoti("The level could not be loaded. Please try again.");
  lastLoadOk_ = false;
  // BackToMenu releases the map if one was already stored and resets the match state, so LoadGame
  // must return straight after calling LoadFailed and touch nothing more.
  BackToMenu(false);
  MatchHud::Get().ShowMainScreen();
}

engine::Task GameController::LoadGame() {
  // Stays false until the last step has run, so a load that fails at any of the checks below
  // leaves it false.
  lastLoadOk_ = false;

  // First step: analytics, state, music and the map.
  TrackingData::LogEvent(TrackingData::GamePlay::LevelStart, TrackingData::LevelParams());
  TrackingData::ResetTracking();
  ShowTut(3);
  listBoss.clear();
  gameState_ = GameState::InGame;
  if (auto* am = AudioManager::Instance()) am->PlayMusic("AztecEmpire", 1, true);
  MatchHud::Get().ResetUpgradesByAds();

  int index = 0;
  if (gameMode == GameMode::PKMode) {
    // A PK match is the player against one rival, so listChar is cut down here. listCharacter
    // keeps the full cast, and Initialize copies it back for the next match.
    listChar.clear();
    if (listCharacter.size() > 2) listChar.push_back(listCharacter[2]);
    if (playerMovement) listChar.push_back(playerMovement);
    // The upper bound of Range is exclusive. One draw in three (r is 1) picks map 0, 1 or 2; the
    // other two pick map 8, 9 or 10.
    int r = engine::Random::Range(0, 3);
    index = r == 1 ? engine::Random::Range(0, 3) : engine::Random::Range(8, 11);
  } else if (gameMode == GameMode::Challenge) {
    index = engine::Random::Range(6, 8);
  } else {
    const LevelInfo* row = match_data::LevelRow(levelData.get(), currLevel);
    // A mapID past the end wraps round: with 11 maps, mapID 12 gives 1. A level without a row uses
    // map 0. An empty map list also gives 0, which the bounds check below then turns into a failed
    // load.
    index = PosMod(row ? row->mapID : 0, static_cast<int>(listMapAsset.size()));
  }
  if (index < 0 || index >= static_cast<int>(listMapAsset.size())) {
    LoadFailed(fmt::format("map {} (the map list holds {})", index, listMapAsset.size()));
    co_return;
  }
  GameObject* map = nullptr;
  co_await AddressableCtrl::InstantiateAsset(listMapAsset[static_cast<size_t>(index)], [&](GameObject* g) { map = g; });
  if (!map) {
    LoadFailed("map '" + listMapAsset[static_cast<size_t>(index)] + "'");
    co_return;
  }
  // Stored before the map root is checked, so that a failure from here on still has the instance
  // released by BackToMenu.
  currMap = map;

  // Second step: rooms, boss count, skin and skill.
  mapCtr = map->GetComponent<MapController>();
  if (!mapCtr) {
    LoadFailed("map root");
    co_return;
  }
  listHome = mapCtr->listHome;
  pointHealBoss = mapCtr->pointHealBoss;
  // A second list of the rooms, from which StartBotsAndCountdown removes each room it hands to a
  // rival; listHome stays whole because room ids are indexes into it.
  listHomeBot = listHome;
  mapCtr->Initialize();
  // numBoss counts down as bosses die while totalEnemies stays put, so their difference is the
  // number killed. Both come from listIDBoss, which Initialize empties, so the ids must be in
  // place before the load starts.
  numBoss = totalEnemies = static_cast<int>(listIDBoss.size());
  MatchHud::Get().UpdateEnemies(totalEnemies, true);
  // A trial skin lasts one match: it is taken here and set back to -1, which means none, so the
  // next load returns to the chosen skin.
  if (trySkin != -1) {
    currSkin_ = trySkin;
    trySkin_ = -1;
  } else {
    currSkin_ = records::ChoseSkin();
  }
  if (playerMovement) playerMovement->LoadCurrSkin(currSkin);
  SpecialSkill::Init();
  GameObject* skill = nullptr;
  // Skins count from 0 and skill templates from 1: skin 0 loads Skill1.prefab from the skill
  // folder.
  std::string skillAddress = fmt::format("{}Skill{}{}", kSkillFolder, currSkin + 1, kTemplateExtension);
  co_await AddressableCtrl::InstantiateAsset(skillAddress, [&](GameObject* g) { skill = g; });
  if (!skill) {
    LoadFailed("skill '" + skillAddress + "'");
    co_return;
  }
  if (playerMovement) playerMovement->SetSkill(skill);

  // Third step: characters, the camera intro, the support bonus.
  for (const auto& c : listChar) {
    // Initialize left the characters switched off. Only those in listChar are switched on, so in a
    // PK match the other rivals stay hidden.
    c->gameObject()->SetActive(true);
    c->SetSkin();
  }
  records::AddMissionProgress(EMission::PlayTime, 1);
  engine::Camera* cam = cameraCtr && cameraCtr->mainCam ? cameraCtr->mainCam : engine::Camera::main();
  if (cam) {
    cam->orthographicSize = 25;
    engine::Ref<engine::Camera> camRef(cam);
    // Holds the wide view for 2 seconds, then zooms from 25 to 9 in 1.5, so the rivals set off
    // about 3.5 seconds after this point. The camera is held by a Ref because it can be destroyed
    // while the tween runs. Initialize and OnDestroy kill the tween, which keeps a cancelled intro
    // from starting the countdown later.
    tween = engine::Tweens::To([camRef] { return camRef ? camRef->orthographicSize : 9.0f; },
                               [camRef](float v) {
                                 if (camRef) camRef->orthographicSize = v;
                               },
                               9.0f, 1.5f)
                .SetDelay(2)
                .SetTarget(cam)
                .OnComplete([this] { StartBotsAndCountdown(); });
  } else {
    // With no camera there is no intro to wait for, so the match starts at once.
    StartBotsAndCountdown();
  }
  // The support bonus goes on top of the totals that Initialize set to zero, so it has to be paid
  // after the return to the menu and not before.
  int support = records::GetInt("mem_buy_suport", 0);
  if (support == 1) {
    AddCoin(800);
    AddDiamond(120);
  } else if (support == 2) {
    AddCoin(400);
    AddDiamond(50);
  }
  lastLoadOk_ = true;
  engine::Log::Info("match: loaded {} level {} on map {} with {} bosses", EnumName(gameMode), currLevel, index,
                    totalEnemies);
}

void GameController::StartBotsAndCountdown() {
  if (gameState != GameState::InGame) return;
  const int lower = currLevel == 1 ? 1 : 0;  // on level 1 the first room stays free for the player
  std::vector<engine::Ref<BaseCharacter>> chars = listChar;
  for (const auto& c : chars) {
    if (c == playerMovement) continue;
    // Each rival gets a room of its own, since a drawn room leaves the list. On level 1 with four
    // rooms, lower is 1: up to three rivals draw from rooms 1 to 3, and the loop stops when room 0
    // is the one left.
    if (static_cast<int>(listHomeBot.size()) <= lower) break;
    int k = engine::Random::Range(lower, static_cast<int>(listHomeBot.size()));
    c->SetTarget(listHomeBot[static_cast<size_t>(k)].get());
    listHomeBot.erase(listHomeBot.begin() + k);
  }
  MatchHud::Get().StartBossCountdown();
  if (playerMovement && playerMovement->joystick && playerMovement->isMove) playerMovement->joystick->Show();
  // The map's hint arrows show once, and the flag is then cleared; reset4TutLv1 sets it again
  // while the player is on normal level 1. CloseDoor hides the arrows when the player takes a
  // room.
  if (records::GetInt("is_first_game", 1) == 1) {
    if (mapCtr) mapCtr->ShowTut(true);
    records::SetInt("is_first_game", 0);
  }
}

// ---------------------------------------------------------------- bosses

BossBase* SpawnBossAt(GameController& gc, int bossId) {
  // Picks a random spawn point, or the origin when the map has none. The result is null when there
  // is no enemies pool, nothing could be spawned, or the spawned object carries no BossBase.
  auto* enemies = PoolOf(PoolName::EnemiesPool);
  if (!enemies) return nullptr;
  Vec3 at{};
  if (gc.mapCtr && !gc.mapCtr->pointSpawnBoss.empty()) {
    int k = engine::Random::Range(0, static_cast<int>(gc.mapCtr->pointSpawnBoss.size()));
    at = gc.mapCtr->pointSpawnBoss[static_cast<size_t>(k)]->transform().position();
  }
  engine::Transform* t = enemies->Spawn(fmt::format("Zombie_{}", bossId), at, 0);
  return t ? t->gameObject()->GetComponent<BossBase>() : nullptr;
}

void GameController::SpawnBoss() {
  // countBossGen is the index of the next id in listIDBoss, so bosses arrive in list order. There
  // is no return value: callers compare the size of listBoss before and after to learn whether one
  // appeared.
  if (countBossGen < 0 || countBossGen >= static_cast<int>(listIDBoss.size())) return;
  BossBase* boss = SpawnBossAt(*this, listIDBoss[static_cast<size_t>(countBossGen)]);
  countBossGen += 1;  // an id without a template is skipped, not retried forever
  if (!boss) return;
  listBoss.push_back(boss);
  boss->StartBoss();
}

std::vector<std::pair<int, int>> GameController::BossCounts() const {
  // Pairs each id with how often it occurs, in order of first appearance: ids 3, 1, 3 give (3, 2)
  // and (1, 1).
  std::vector<std::pair<int, int>> counts;
  for (int id : listIDBoss) {
    auto it = std::find_if(counts.begin(), counts.end(), [id](const auto& p) { return p.first == id; });
    if (it == counts.end()) counts.emplace_back(id, 1);
    else ++it->second;
  }
  return counts;
}

void GameController::GenBossStart() {
  if (gameState != GameState::InGame) return;
  // In PK mode a player who has no room when the countdown ends loses at once, before any boss or
  // clock is started.
  if (gameMode == GameMode::PKMode && playerMovement && !playerMovement->homeCtr) {
    CheckEnd(false, 4);
    return;
  }
  for (const auto& h : listHome)
    if (h && h->door) h->door->EnableObstacles(true);
  size_t before = listBoss.size();
  SpawnBoss();
  if (listBoss.size() > before) engine::Log::Info("match: boss {} spawned", listBoss.back()->id);
  // The clock and the skill count start even if no boss could be spawned.
  if (auto* tc = engine::FindObjectOfType<TimeCtr>()) tc->StartTime();
  SpecialSkill::SetStartCount();
}

void GameController::GenBossAfter() {
  if (gameState != GameState::InGame) return;
  if (numBoss <= 0 || countBossGen >= static_cast<int>(listIDBoss.size())) return;
  size_t before = listBoss.size();
  SpawnBoss();
  if (listBoss.size() == before) return;
  BossBase* boss = listBoss.back().get();
  // SpawnBoss has already called StartBoss, so the level and the AI are applied to a boss that is
  // under way. The first boss, from GenBossStart, gets neither call.
  boss->SetLevel(maxLevelBoss);
  int ai = 2;
  // The order of the tests decides. A Survivor win streak of two or more gives 6 even to a player
  // at the loss allowance. Next, reaching that allowance gives 2 and overrides isHardBoss, which
  // gives 4 only when both earlier tests fail.
  if (gameMode == GameMode::Survivor && records::CountWinConsecutive() >= 2) ai = 6;
  else if (CheckMaxLose() >= 0) ai = 2;
  else if (isHardBoss) ai = 4;
  boss->SetLevelAI(ai);
  engine::Log::Info("match: boss {} spawned", boss->id);
}

bool GameController::CheckEndBoss(BossBase* boss) {
  // Takes a dead boss off the list and tells the caller whether it was the last; ending the match
  // is left to the caller. With 5 bosses, the first death brings numBoss to 4 and reports 1
  // killed. After the last one the camera stops following the player and goes to where the boss
  // fell; Initialize turns following back on.
  std::erase(listBoss, boss);
  numBoss -= 1;
  MatchHud::Get().UpdateEnemies(totalEnemies - numBoss, false);
  if (numBoss <= 0 && cameraCtr && boss) {
    cameraCtr->isFollowpPayer = false;
    cameraCtr->SetTarget(boss->transform().position());
  }
  return numBoss <= 0;
}

void GameController::EndAllBoss() {
  if (gameState != GameState::InGame) return;
  StartCoroutine(EndAllBossSequence());
}

engine::Task GameController::EndAllBossSequence() {
  if (!listBoss.empty() && cameraCtr) cameraCtr->ViewBossDead(listBoss.front()->transform().position());
  // The win is declared before the bosses fall, so its 6.5 seconds run alongside the 0.6 second
  // pause and the death scene below.
  CheckEnd(true, 6.5f);
  co_await engine::WaitSeconds(0.6f);
  // Works on a copy, because a dying boss can be taken out of listBoss by CheckEndBoss while this
  // loop is running.
  std::vector<engine::Ref<BossBase>> bosses(listBoss.begin(), listBoss.end());
  for (auto& b : bosses)
    if (b) b->DieState();
  // Looked up afresh, since the list may have emptied during the wait or the deaths. The
  // helicopter appears 10 units to the right of the first boss left and 2 above it, and is given
  // that boss's position.
  if (!listBoss.empty()) {
    Vec3 p = listBoss.front()->transform().position();
    if (auto* items = PoolOf(PoolName::ItemsPool))
      if (engine::Transform* h = items->Spawn("Helicopter", p + Vec3{10, 2, 0}, 0))
        if (auto* heli = h->gameObject()->GetComponent<Helicopter>()) heli->Action(p);
  }
}

// ---------------------------------------------------------------- the end

void GameController::CheckEnd(bool isWin, float timeDelay) {
  // The first result counts. EndSequence moves the state to Win or Lose before its first wait, so
  // a later call, such as a door falling after the last boss, returns here.
  if (gameState != GameState::InGame) return;
  OnMatchEnded.Raise(isWin);
  TrackingLevelEnd(isWin ? 0 : 1);
  if (auto* am = AudioManager::Instance()) am->Stop();
  MatchHud::Get().HideCurrentPopup();
  SetNullItemBonus();
  if (MissionController* missions = MissionController::Instance()) missions->Save();
  // AddCoin has been reporting earned gold to QuestManager during the match. It is flushed here,
  // ahead of the win notice, because BackToMenu drops whatever is still pending.
  QuestManager::FlushMatchGold();
  if (isWin) QuestManager::OnMatchWon();
  // The clock and the waves end with the match.
  if (auto* tc = engine::FindObjectOfType<TimeCtr>()) tc->StopTime();
  engine::Log::Info("match: {} on level {}", isWin ? "won" : "lost", currLevel);
  StartCoroutine(EndSequence(isWin, timeDelay));
}

engine::Task GameController::EndSequence(bool isWin, float timeDelay) {
  // Acts when mem_gl_count_play is exactly 1. A normal level below 1 gives flag 3; otherwise the
  // flag becomes 1, unless it is already 2. Initialize sets it back to 0.
  auto promo = [this] {
    if (records::GetInt("mem_gl_count_play", 0) == 1) {
      if (records::GetLevel(Level_type::Normal) < 1) flagShowPromo_ = 3;
      else if (flagShowPromo != 2) flagShowPromo_ = 1;
    }
  };
  std::vector<engine::Ref<BossBase>> bosses(listBoss.begin(), listBoss.end());
  if (!isWin) {
    if (cameraCtr && playerMovement) cameraCtr->ViewBossDead(playerMovement->transform().position());
    // All records of the loss are written and saved before the first wait, so closing the game
    // during the death scene does not undo the result.
    records::SetLoseCount(currLevel, item_math::Add(records::GetLoseCount(currLevel), 1));
    if (playerMovement) playerMovement->Dead();
    if (gameMode == GameMode::Survivor) records::SetCountWinConsecutive(0);
    else if (gameMode == GameMode::PKMode)
      for (auto& b : bosses)
        if (b) b->StopBoss();
    if (records::GetInt("the_first_lose", 0) == 0) records::SetInt("the_first_lose", 1);
    gameState_ = GameState::Lose;
    engine::PlayerPrefs::Save();  // the result out of the WAL: a garbled log costs one match at most
    // A loss waits a fixed 2 seconds; timeDelay applies to a win.
    co_await engine::WaitSeconds(2);
    MatchAds::ShowInterstitial("level_lose", [this] {
      AudioManager::Play("sound_lose");
      MatchHud::Get().ShowLose();
      if (handTut) handTut->SetActive(false);
      MatchHud::Get().ShowUpgradeTutHand();
      MatchHud::Get().ShowBuildTutHand();
      reset4TutLv1();
      OnResultShown.Raise(false);
    });
    promo();
    co_return;
  }
  records::SetLoseCount(currLevel, 0);
  if (playerMovement) playerMovement->Victory();
  if (gameMode == GameMode::Survivor) {
    // Read before the level goes up, so winning level 1 does not start a streak. Replaying an old
    // level adds to the streak but not to the progress: with normal at 5, a win on level 3 leaves
    // it at 5.
    int normal = records::GetLevel(Level_type::Normal);
    if (normal >= 2) records::SetCountWinConsecutive(item_math::Add(records::CountWinConsecutive(), 1));
    if (currLevel == normal) records::IncreaseLevel(Level_type::Normal);
  } else if (gameMode == GameMode::PKMode) {
    for (auto& b : bosses)
      if (b) b->StopBoss();
    int pk = records::GetLevel(Level_type::PKMode);
    int rows = levelData ? static_cast<int>(levelData->listLevel.size()) : 0;
    // Progress stops at the number of rows: with 10 rows, level 9 becomes 10 and 10 stays. Without
    // the level table, rows is 0 and the level does not move.
    if (pk < rows) records::SetLevel(Level_type::PKMode, pk + 1);
  }
  gameState_ = GameState::Win;
  engine::PlayerPrefs::Save();  // the result out of the WAL: a garbled log costs one match at most
  co_await engine::WaitSeconds(timeDelay);
  MatchAds::ShowInterstitial("level_win", [] {
    AudioManager::Play("sound_win");
    MatchHud::Get().ShowWin();
    records::SetInt("the_first_lose", 0);
    OnResultShown.Raise(true);
  });
  promo();
}

void GameController::TrackingLevelEnd(int status) {
  EventParams params = TrackingData::LevelParams();
  // Status 0 is a win, 1 a loss and anything else a quit. A win or a loss sends two events: its
  // own, without the status parameter, and then LevelEnd with it. A quit sends LevelEnd alone.
  params.Set("duration", std::to_string(TrackingData::TimePlay()));
  if (status == 0) TrackingData::LogEvent(TrackingData::GamePlay::LevelWin, params);
  else if (status == 1) TrackingData::LogEvent(TrackingData::GamePlay::LevelLose, params);
  params.Set(TrackingData::Params::Status, status == 0 ? "win" : (status == 1 ? "lose" : "quit"));
  TrackingData::LogEvent(TrackingData::GamePlay::LevelEnd, params);
}

// ---------------------------------------------------------------- rooms

void GameController::CloseDoor(int id, bool isPlayer) {
  HomeCtr* home = GetHomeCtr(id);
  if (!home) return;
  home->StartBuild(isPlayer);
  engine::Log::Info("match: room {} claimed by {}", id, isPlayer ? "the player" : "a rival");
  // A rival's claim ends here. What follows is for the player's room: the hint arrows go, the
  // build markers appear and the bonus boxes begin.
  if (!isPlayer) return;
  for (const auto& c : listCharacter) c->SetAIBot(true);
  isStartItemBonus = true;
  if (mapCtr) mapCtr->ShowTut(false);
  // From here on MyHome finds a room. Until then it returns null, and building, selling, repairing
  // and shielding do nothing.
  idMyHome = id;
  home->SetTilePlayerHouse(true);
  home->ShowEnableBuild();
  if (cameraCtr) cameraCtr->ChangeCamDrag();
  MatchHud::Get().ShowDefaultItem();
  if (auto* items = PoolOf(PoolName::ItemsPool)) {
    Vec3 cam = cameraCtr ? cameraCtr->transform().position() : Vec3{};
    // While this box is out, itemBonusTf is set and the countdown in ShowBonusReward stands still.
    if (engine::Transform* box = items->Spawn("BoxReward", cam + Vec3{1.5f, 7.2f, 0}, 0)) itemBonusTf = box->gameObject();
  }
  if (records::GetLevel(Level_type::Normal) == 2 && gameMode == GameMode::Survivor) startTut = true;
}

void GameController::BackToMenu(bool) {
  if (auto* am = AudioManager::Instance()) am->PlayMusic("GoneBeyond", 0.8f, true);
  // Start and LoadFailed come through here too, so there may be no map to release.
  if (currMap) {
    AddressableCtrl::ReleaseInstance(currMap.get());
    currMap.reset();
  }
  mapCtr.reset();
  if (MissionController* missions = MissionController::Instance()) missions->LoadMission();
  QuestManager::DropMatchGold();
  Initialize();
}

void GameController::Initialize() {
  // Puts all match state back to its starting values. The bonus box is returned to its pool first,
  // while itemBonusTf still points at it, and the general despawn follows.
  SetNullItemBonus();
  flagShowPromo_ = 0;
  listChar = listCharacter;
  gameState_ = GameState::Menu;
  DespawnAll();
  dataItemState.ResetItemsBuild();
  if (dataCharacter) dataCharacterState.RandSkin(*dataCharacter);
  if (cameraCtr) cameraCtr->isFollowpPayer = true;
  idMyHome = -1;
  coinTotal = diamondTotal = 0;
  timeShowItemBonus_ = 20;
  isShowPopup_ = isWorking_ = false;
  currentTileSelect_ = nullptr;  // its map is gone
  trySkin_ = -1;
  countItemBonus = 0;
  isStartItemBonus = false;
  isFirstItemBonus = true;
  isHardBoss_ = false;
  if (handTut) handTut->SetActive(false);
  tween.Kill();
  // Each character is switched on for its own Initialize and then off again; LoadGame switches on
  // the ones that take part.
  for (const auto& c : listChar) {
    c->gameObject()->SetActive(true);
    c->Initialize();
    c->gameObject()->SetActive(false);
  }
  listHome.clear();
  countBossGen = 0;
  maxLevelBoss_ = 1;
  listHomeBot.clear();
  listBoss.clear();
  pointHealBoss.clear();
  listIDBoss.clear();
  countShowTut = countShowTutDoor = 0;
  timeShowTut_ = 15;
  startTut = false;
}

void GameController::DespawnAll() {
  listUpdate.clear();
  if (auto* pm = PoolManager::Instance()) pm->DespawnAll();
  listEnableUpgrade.clear();
  // Bosses are not reused from one match to the next.
  if (auto* enemies = PoolOf(PoolName::EnemiesPool)) {
    enemies->destroypool();
    enemies->Initialize();
  }
}

void GameController::reset4TutLv1() {
  // Runs at start-up and after each loss, so the tutorial repeats until normal level 1 is won.
  // Past that level the flags keep their values.
  if (records::GetLevel(Level_type::Normal) != 1) return;
  for (const char* key : {"check_done_tut", "check_free_skin", "check_tut_build_solar", "check_tut_build_repair",
                          "check_tut_build_bts", "check_tut_repair", "check_tut_shield", "first_use_stun",
                          "first_use_burn", "first_use_changetarget", "check_first_repair"})
    records::SetInt(key, 0);
  records::SetInt("is_first_game", 1);
  if (cameraCtr) cameraCtr->isFirstGame = true;
  startTut = false;
}

// ---------------------------------------------------------------- economy

void GameController::AddCoin(int value) {
  // The event carries the new total while coinTotal still holds the old one, so a listener can see
  // both. With 100 gold, AddCoin(-30) raises 70 before the field changes. Spending passes a
  // negative value, which is not counted as gold earned.
  if (OnAddCoin.HasSubscribers()) OnAddCoin.Raise(item_math::Add(coinTotal, value));
  coinTotal = item_math::Add(coinTotal, value);
  if (value > 0) QuestManager::CountMatchGold(value);
  CheckEnableBtnBuy();
}

void GameController::AddDiamond(int value) {
  if (OnAddDiamond.HasSubscribers()) OnAddDiamond.Raise(item_math::Add(diamondTotal, value));
  diamondTotal = item_math::Add(diamondTotal, value);
  CheckEnableBtnBuy();
}

void GameController::CheckEnableBtnBuy() {
  if (CheckEnableBtn.HasSubscribers()) CheckEnableBtn.Raise(coinTotal, diamondTotal);
}

HomeCtr* GameController::MyHome() const { return idMyHome >= 0 ? GetHomeCtr(idMyHome) : nullptr; }

void GameController::BuildItem(TileState nameItem, int gold, int energy) {
  // Works on the selected tile, which must be empty, and needs the player to own a room. The price
  // is passed as positive amounts and taken before the item is made.
  Tile* tile = currentTileSelect.get();
  HomeCtr* home = MyHome();
  if (!tile || tile->GetHoldItem() || !home) return;
  AudioManager::Play("ui_player_pop_in");
  AddCoin(-gold);
  AddDiamond(-energy);
  BaseItem* item = tile->BuildItem(nameItem, true);
  if (!item) {
    // Nothing was built: the price goes back.
    AddCoin(gold);
    AddDiamond(energy);
    return;
  }
  home->LinkItem(item);
  item->SendSubRequire();
  home->CheckAddEvent(item);
  dataItemState.UpdateNumItemsBuild(nameItem, true);
  home->MarkHeld(tile);
  if (records::GetInt("check_done_tut") == 0) records::SetInt("check_done_tut", 1);
  // On the first two normal levels, building or upgrading restarts the 15 second hint timer, so
  // hints come when the player has been idle for a while.
  if (gameMode == GameMode::Survivor && records::GetLevel(Level_type::Normal) <= 2) {
    startTut = true;
    timeShowTut_ = 15;
  }
  engine::Log::Info("match: built {} for {} gold and {} energy", EnumName(nameItem), gold, energy);
}

void GameController::BuildRandomGun() {
  if (listHome.empty() || idMyHome < 0) return;
  HomeCtr* home = listHome[static_cast<size_t>(PosMod(idMyHome, static_cast<int>(listHome.size())))].get();
  if (!home) return;
  // BuildItem works on the current selection, so the free gun borrows it: a random empty tile is
  // selected, built on, and the selection is then cleared, whether or not a tile was found.
  currentTileSelect_ = home->GetRandomTileEmpty();
  if (currentTileSelect) {
    AudioManager::Play("ui_buy");
    BuildItem(TileState::Gun, 0, 0);
  }
  SetNullCurrSelect();
}

void GameController::UpgradeCurrentSelect(int coin, int energy) {
  Tile* tile = currentTileSelect.get();
  if (!tile) return;
  BaseItem* item = tile->GetHoldItem();
  // At the maximum, or while gated, an upgrade changes nothing and costs nothing.
  if (!item || item->isMaxLevel || !item->GetSubRequire()) return;
  // Unlike in BuildItem, the amounts are added as they are, so a cost has to arrive negative: a
  // coin value of -50 takes 50 gold.
  AddCoin(coin);
  AddDiamond(energy);
  if (auto* fx = PoolOf(PoolName::FxPool)) fx->Spawn("FX_upgradee", tile->transform().position(), 0);
  AudioManager::Play("Upgrade");
  tile->UpgradeItem();
  if (item->typeItem == GameEnum::TileState::Gun) QuestManager::OnWeaponUpgraded();
  if (gameMode == GameMode::Survivor && records::GetLevel(Level_type::Normal) <= 2) {
    startTut = true;
    timeShowTut_ = 15;
  }
  engine::Log::Info("match: upgraded {} to level {}", EnumName(item->typeItem), item->level);
}

void GameController::RemoveCurrentSelect() {
  Tile* tile = currentTileSelect.get();
  HomeCtr* home = MyHome();
  if (!tile || !home) return;
  BaseItem* item = tile->GetHoldItem();
  if (!item || item->isDefaultItem) return;  // the room's own bed and door are not for sale
  // Read before the sale, because the item leaves its tile there. The price logged is simply the
  // rise in coinTotal.
  TileState type = item->typeItem;
  int before = coinTotal;
  home->RemoveItem(tile, HomeCtr::RemoveReason::Sold);
  engine::Log::Info("match: sold {} for {} gold", EnumName(type), coinTotal - before);
}

void GameController::RepairMyHome() {
  if (HomeCtr* h = MyHome()) h->RepairHome();
}

void GameController::ShieldMyHome() {
  if (HomeCtr* h = MyHome()) h->ShieldHome();
}

void GameController::RepairAndUpgradeDoor() {
  HomeCtr* h = MyHome();
  if (!h || !h->door) return;
  h->door->RepairAndUpgradeDoor();
  h->door->Upgrade();
}

void GameController::ResetCountMyDoorBroken() {
  if (listHome.empty() || idMyHome < 0) return;
  HomeCtr* h = listHome[static_cast<size_t>(PosMod(idMyHome, static_cast<int>(listHome.size())))].get();
  if (h && h->door) h->door->countBrokenDoor = 3;
}

void GameController::AttachScene(SceneParts parts) {
  // Takes over the scene's objects. The new characters reach listChar at the next Initialize, so
  // attaching belongs before the return to the menu that prepares a match.
  cameraCtr = parts.camera;
  playerMovement = parts.player;
  listCharacter = std::move(parts.characters);
  handTut = std::move(parts.hand);
  clickFx = parts.clickFx;
  ShowPopPackCtr = parts.offers;
}

void GameController::RemoveUpgradeMarker(const GameObject* marker) {
  // Drops the entry without despawning the marker. A null argument removes the entries whose
  // marker is already gone.
  std::erase_if(listEnableUpgrade, [marker](const PooledRef& m) { return m.get() == marker; });
}

void GameController::SetNullItemBonus() {
  if (GameObject* box = itemBonusTf.get())
    if (auto* items = PoolOf(PoolName::ItemsPool)) items->Despawn(&box->transform());
  // An empty reference lets the next box's countdown run and allows ChangeCamTarget to move the
  // camera again.
  itemBonusTf.reset();
}

float GameController::GetSubValueSkin(TileState typeItem) const {
  // Each skin from 1 to 7 helps one kind of item: skin 2 gives 0.2 for a Gun and 0 for everything
  // else. Skin 0 has no bonus.
  switch (currSkin) {
    case 1: return typeItem == TileState::Solar_Generator ? 1.0f : 0.0f;
    case 2: return typeItem == TileState::Gun ? 0.2f : 0.0f;
    case 3: return typeItem == TileState::ATM_I ? 0.5f : 0.0f;
    case 4: return typeItem == TileState::Door ? 0.2f : 0.0f;
    case 5: return typeItem == TileState::Computer ? 1.0f : 0.0f;
    case 6: return typeItem == TileState::Solar_Generator ? 2.0f : 0.0f;
    case 7: return typeItem == TileState::Coin_Machine ? 0.5f : 0.0f;
    default: return 0.0f;
  }
}

// ---------------------------------------------------------------- queries

HomeCtr* GameController::GetHomeCtr(int id) const {
  if (id < 0 || id >= static_cast<int>(listHome.size())) return nullptr;
  return listHome[static_cast<size_t>(id)].get();
}

HomeCtr* GameController::GetRandomHomeBot() const {
  // Only rooms nobody has claimed yet: a rival sent on must find a free bed.
  std::vector<HomeCtr*> open;
  for (const auto& ref : listHomeBot)
    if (HomeCtr* h = ref.get(); h && h->GetHomeState() == GameEnum::HomeState::Open) open.push_back(h);
  if (open.empty()) return nullptr;
  return open[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(open.size())))];
}

int GameController::CheckMaxLose() const {
  const LevelInfo* row = match_data::LevelRow(levelData.get(), currLevel);
  // Zero or more means the losses on this level have reached the row's allowance: 2 losses against
  // 3 give -1, and a third gives 0. Without a row the allowance is 0.
  return records::GetLoseCount(currLevel) - (row ? row->numMaxLose : 0);
}

void GameController::ChangeCamTarget(int id) {
  // The camera is left where it is while a bonus box is out.
  if (itemBonusTf || !cameraCtr || id < 0 || id >= static_cast<int>(listCharacter.size())) return;
  cameraCtr->SetTarget(listCharacter[static_cast<size_t>(id)]->transform().position());
}

void GameController::EnableBuild(bool isEnable) {
  for (const PooledRef& m : listEnableUpgrade)
    if (GameObject* marker = m.get()) marker->SetActive(isEnable);
  if (handTut) {
    if (handTut->childCount() > 0) handTut->child(0)->SetActive(isEnable);
    if (handTut->childCount() > 1) handTut->child(1)->SetActive(false);
  }
}

void GameController::ShowTut(int step) {
  HomeCtr* home = MyHome();
  if (!handTut) return;
  if (handTut->childCount() > 1) handTut->child(1)->SetActive(playerMovement && !playerMovement->isMove);
  auto showAt = [&](engine::Transform* at) {
    handTut->SetActive(true);
    if (at) handTut->transform().setPosition(at->position());
  };
  switch (step) {
    case 1:
      if (home && home->tileDoor) showAt(&home->tileDoor->transform());
      if (handTut->childCount() > 1) handTut->child(1)->SetActive(false);
      break;
    case 2:
      if (home) showAt(home->GetBedPos());
      if (handTut->childCount() > 1) handTut->child(1)->SetActive(false);
      break;
    case 3: handTut->SetActive(false); break;
    case 4:
      handTut->SetActive(true);
      if (home && home->listTile.size() >= 5) showAt(&home->listTile[4]->transform());
      break;
    case 5:
    case 6:
      // The room is looked up again when the delay ends, because the match may have been left or
      // the last empty tile filled by then.
      DelayCallBack(0.5f, [this, step] {
        HomeCtr* h = MyHome();
        if (!h || h->listTileEmpty.empty() || !handTut) return;
        int n = static_cast<int>(h->listTileEmpty.size());
        // Step 5 picks a tile by the number n of empty ones, and the remainder keeps it in range:
        // 8 tiles give index 3, and 3 tiles give 2. Step 6 takes the first.
        int k = step == 5 ? std::abs(n - 5) % n : 0;
        handTut->SetActive(true);
        handTut->transform().setPosition(h->listTileEmpty[static_cast<size_t>(k)]->transform().position());
      });
      break;
    default: break;
  }
}

void GameController::ShowTut() {
  if (!startTut) return;
  timeShowTut_ -= engine::Time::deltaTime() * engine::Time::timeScale();
  if (timeShowTut >= 0) return;
  timeShowTut_ = 15;
  HomeCtr* home = MyHome();
  if (!home) return;
  auto marked = [](const BaseItem* item) { return item && item->level <= 5 && item->CheckIsUpgrade(); };
  // The three hints take turns: bed, door, then a new gun. Bed and door qualify up to level 5 and
  // while they can be upgraded. The door hint shows at most four times a match, as
  // countShowTutDoor runs from 0 to 3.
  if (countShowTut == 0 && marked(home->bed)) {
    ShowTut(2);
    MatchHud::Get().ShowUpgradeHintHand();
  } else if (countShowTut == 1 && countShowTutDoor <= 3 && marked(home->door.get())) {
    ShowTut(1);
    countShowTutDoor += 1;
    MatchHud::Get().ShowUpgradeHintHand();
  } else if (countShowTut == 2 && coinTotal >= 10 && dataItemState.GetNumBuild(TileState::Gun) <= 3) {
    ShowTut(6);
    MatchHud::Get().ShowBuildHintHand({-325, -315});
  }
  // The turn passes on even when its hint did not qualify, so a bed that cannot be upgraded does
  // not hold up the door and gun hints.
  countShowTut = countShowTut + 1 >= 3 ? 0 : countShowTut + 1;
}

void GameController::ShowBonusReward() {
  if (!isStartItemBonus) return;
  // The countdown runs only while no box is out: 20 seconds for the first box after the one from
  // CloseDoor, then 30 for each later one. Three boxes come from here, so a match has at most
  // four.
  if (!itemBonusTf) timeShowItemBonus_ -= engine::Time::deltaTime();
  if (timeShowItemBonus >= 0) return;
  timeShowItemBonus_ = 30;
  countItemBonus += 1;
  if (countItemBonus > 3) return;
  isFirstItemBonus = false;
  if (auto* items = PoolOf(PoolName::ItemsPool)) {
    Vec3 cam = cameraCtr ? cameraCtr->transform().position() : Vec3{};
    if (engine::Transform* box = items->Spawn("BoxReward", cam + Vec3{1.5f, 7.2f, 0}, 0)) itemBonusTf = box->gameObject();
  }
}

// TileCtr and IsPointerOverUI live with the tap handling (TileCtr.cpp).

void GameController::DelayCallBack(float timeDur, std::function<void()> onComplete) {
  // A request made while the controller is inactive is dropped, not postponed: its callback is not
  // run later.
  if (!isActiveAndEnabled()) return;
  engine::Tweens::DelayedCall(timeDur, std::move(onComplete)).SetTarget(this);
}
