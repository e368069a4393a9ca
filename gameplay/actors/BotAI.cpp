/*
 * Drives a computer-controlled character that walks to an open room and then builds there on a
 * timer. SetTarget starts a delayed walk by nav agent, or by a straight tween when the agent can't
 * take the destination. UpdateAction watches the walk and, if the room is taken first, sends the
 * bot to that room's door and on to another room. DoneToBed ends the walking phase and starts the
 * building phase, in which each expiry of timeBuild runs one randomly drawn action. homeTarget is
 * the room being walked to, homeCtr the one being built in; Initialize resets both phases for a
 * new match.
 */
#include "gameplay/actors/BotAI.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "foundation/framework/anim/AnimationHandle.h"
#include "gameplay/actors/Contact2D.h"
#include "gameplay/building/Bed.h"
#include "gameplay/building/Door.h"
#include "gameplay/building/HomeCtr.h"
#include "gameplay/building/Items.h"
#include "gameplay/building/Tile.h"
#include "gameplay/match/GameController.h"
#include "gameplay/match/MatchRecords.h"

using TileState = GameEnum::TileState;

namespace {

constexpr float kSlideSpeed = 6;  // units per second when no path is found
const engine::Vec3 kBedSide{0.4f, 0, 0};

// One chance in oneIn; 1 and anything below it always succeed, since Range(0, 1) can only give 0.
bool Chance(int oneIn) { return engine::Random::Range(0, oneIn > 0 ? oneIn : 1) == 0; }

}  // namespace

ValueAIBot ValueAIBot::Preset(int preset) {
  // The values go in by position. Any number other than 2, 3 or 4, preset 1 included, gets the
  // last row.
  switch (preset) {
    case 2: return {8, 3, 3, 2, 13, true, 2, false};
    case 3: return {6, 2, 3, 2, 12, true, 1, false};
    case 4: return {7, 3, 3, 2, 17, true, 2, true};
    default: return {10, 5, 3, 2, 17, false, 2, false};
  }
}

void BotAI::Awake() {
  BaseCharacter::Awake();
  agent = GetComponent<engine::NavMeshAgent>();
  if (!agent) {
    agent = gameObject()->AddComponent<engine::NavMeshAgent>();
    // Only an agent added here gets these settings; one already on the object keeps its own.
    agent->setSpeed(walkSpeed);
    agent->setStoppingDistance(0.1f);
  }
  agent->setEnabled(false);
}

void BotAI::Initialize() {
  BaseCharacter::Initialize();
  slide_.Kill();
  sliding_ = false;
  // DoneToBed switches the body off, so a reused bot needs it back on here.
  if (body) body->setEnabled(true);
  if (agent) agent->setEnabled(false);
  if (anim) anim->PlayAnimation("idle", 0.1f, 0, true, false);
  isWalking = false;
  isStartBuild = false;
  auto* gc = GameController::Instance();
  maxGun = gc && gc->gameMode == GameEnum::GameMode::PKMode ? 5 : engine::Random::Range(4, 6);
  isBuiltRepair = isBuiltArmy = false;
  timeBuild = 5;
  homeTarget = nullptr;
}

void BotAI::SetSkin() {
  auto* gc = GameController::Instance();
  if (gc && id >= 0 && id < static_cast<int>(gc->dataCharacterState.randIdSkin.size()))
    LoadCurrSkin(gc->dataCharacterState.randIdSkin[static_cast<size_t>(id)] - 1);
}

// ---------------------------------------------------------------- presets

int BotAI::SurvivorPreset(int botId, int loseCount, int maxLoseOver, int level, int lvEasy) {
  auto row = [botId](int a, int b, int c, int d, int e, int other) {
    switch (botId) {
      case 0: return a;
      case 1: return b;
      case 2: return c;
      case 3: return d;
      case 4: return e;
      default: return other;
    }
  };
  // Losses are tested before the level, from many to few, so two or more override the level rows.
  // Three losses give bot 0 preset 2 and bot 2 preset 3. For ids outside 0 to 4 this row yields 0,
  // on which SetAIBot keeps the current preset.
  if (loseCount > 4 || maxLoseOver >= 0) return row(2, 3, 3, 3, 3, 0);
  if (loseCount == 4) return row(3, 1, 3, 1, 3, 1);
  if (loseCount == 3) return row(2, 1, 3, 1, 3, 1);
  if (loseCount == 2) return row(1, 1, 2, 1, 3, 1);
  if (level <= 1) return 1;
  if (level <= 6) {
    // With lvEasy 3, level 2 gives bots 2 and 4 preset 3, while levels 3 to 6 give them 1 and 2.
    const bool easy = level < lvEasy;
    return row(1, 1, easy ? 3 : 1, 1, easy ? 3 : 2, 1);
  }
  if (level <= 13) return row(2, 1, 2, 1, 2, 1);
  return 1;
}

void BotAI::SetAIBot(bool isDoneToBed) {
  auto* gc = GameController::Instance();
  const GameEnum::GameMode mode = gc ? gc->gameMode : GameEnum::GameMode::Survivor;
  int chosen = 0;
  if (mode == GameEnum::GameMode::PKMode) {
    chosen = 4;
  } else if (mode == GameEnum::GameMode::Challenge) {
    chosen = engine::Random::Range(0, 2) == 0 ? 4 : 1;
  } else if (!isDoneToBed) {
    chosen = 1;
  } else {
    const int level = gc ? gc->currLevel : 1;
    chosen = SurvivorPreset(id, records::GetLoseCount(level), gc ? gc->CheckMaxLose() : -1, level,
                            records::GetInt("cf_lv_easy", 3));
  }
  if (chosen <= 0) return;
  preset = chosen;
  valueAIBot = ValueAIBot::Preset(chosen);
}

std::vector<int> BotAI::ConvertStringToList(const std::string& s) {
  std::vector<int> out;
  if (s.size() < 2) return out;
  // The first and last characters are dropped unchecked, and parts that don't start with a number
  // are skipped: "[3,,x,7a]" gives 3 and 7.
  const std::string inner = s.substr(1, s.size() - 2);
  size_t start = 0;
  while (start <= inner.size()) {
    size_t comma = inner.find(',', start);
    const std::string part = inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!part.empty()) {
      char* end = nullptr;
      long v = std::strtol(part.c_str(), &end, 10);
      if (end != part.c_str()) out.push_back(static_cast<int>(v));
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

// ---------------------------------------------------------------- walking

void BotAI::SetTarget(HomeCtr* home) {
  homeTarget = home;
  SetAIBot(false);
  if (isActiveAndEnabled()) StartCoroutine(StartWalk());
}

engine::Task BotAI::StartWalk() {
  co_await engine::WaitSeconds(engine::Random::Range(0.0f, 2.5f));
  if (characterState == GameEnum::CharacterState::Dead || !homeTarget) co_return;
  // The room may have been claimed during the wait.
  if (homeTarget->GetHomeState() != GameEnum::HomeState::Open) {
    auto* gc = GameController::Instance();
    homeTarget = gc ? gc->GetRandomHomeBot() : nullptr;
    if (!homeTarget) {
      Idle();
      co_return;
    }
  }
  isWalking = true;
  // The agent must be on before WalkToBedOf, which slides the bot when it finds the agent
  // disabled.
  if (agent) agent->setEnabled(true);
  if (anim) anim->PlayAnimation("run", 0.1f, 0, true, false);
  WalkToBedOf(homeTarget.get());
}

void BotAI::WalkToBedOf(HomeCtr* home) {
  engine::Transform* bed = home ? home->GetBedPos() : nullptr;
  if (!bed) return;
  const engine::Vec3 to = bed->position() + kBedSide;
  if (agent && agent->enabled() && agent->isOnNavMesh() && agent->SetDestination(to)) return;
  // Off the mesh (a map without one): straight there.
  if (agent) agent->setEnabled(false);
  sliding_ = true;
  // Dividing by the speed keeps the pace constant: 12 units take 2 seconds.
  const float d = (to - transform().position()).Length();
  slide_.Kill();
  engine::Ref<BotAI> self(this);
  slide_ = engine::Tweens::Move(transform(), to, d / kSlideSpeed).SetEase(engine::Ease::Linear).SetTarget(this).OnComplete([self] {
    if (self) self->sliding_ = false;
  });
}

void BotAI::Idle() {
  isWalking = false;
  slide_.Kill();
  sliding_ = false;
  if (agent) agent->setEnabled(false);
  if (anim) anim->PlayAnimation("idle", 0.1f, 0, true, false);
}

void BotAI::GoToOtherRoom() {
  auto* gc = GameController::Instance();
  homeTarget = gc ? gc->GetRandomHomeBot() : nullptr;
  // Every room is taken: the bot waits where it is.
  if (!homeTarget) {
    Idle();
    return;
  }
  if (agent && !agent->enabled()) agent->setEnabled(true);
  WalkToBedOf(homeTarget.get());
}

void BotAI::CheckFlip() {
  float vx = 0;
  if (agent && agent->enabled()) vx = agent->velocity().x;
  else vx = transform().position().x - lastPos_.x;
  // Turning about the vertical axis is a mirror in x on this flat world.
  engine::Vec3 s = transform().localScale();
  // Taking fabs first makes the result depend on direction alone; negating the current scale would
  // flip the bot back and forth.
  s.x = vx > 0 ? std::fabs(s.x) : -std::fabs(s.x);
  transform().setLocalScale(s);
}

void BotAI::UpdateAction() {
  if (characterState == GameEnum::CharacterState::Dead) return;
  if (isStartBuild) {
    timeBuild -= engine::Time::deltaTime();
    if (timeBuild < 0) {
      timeBuild = engine::Random::Range(5.0f, valueAIBot.timeBuild);
      BotActionBuild();
    }
    return;
  }
  if (!isWalking) return;
  if (!homeTarget || homeTarget->GetHomeState() == GameEnum::HomeState::Open) {
    CheckFlip();
    lastPos_ = transform().position();
    return;
  }
  // Its room was taken before it got there: to that room's door, then on.
  if (!agent || !agent->enabled()) {
    // A slide already under way is finished first, even if it leads to the bed of the taken room.
    if (sliding_) {
      CheckFlip();
      lastPos_ = transform().position();
      return;
    }
    if (homeTarget->posDoorTf) {
      const engine::Vec3 to = homeTarget->posDoorTf->position();
      sliding_ = true;
      engine::Ref<BotAI> self(this);
      slide_ = engine::Tweens::Move(transform(), to, (to - transform().position()).Length() / kSlideSpeed)
                   .SetEase(engine::Ease::Linear)
                   .SetTarget(this)
                   .OnComplete([self] {
                     if (!self) return;
                     // Cleared before the next call, since GoToOtherRoom may start a new slide and
                     // set the flag again; the other order would lose it.
                     self->sliding_ = false;
                     self->GoToOtherRoom();
                   });
    } else {
      GoToOtherRoom();
    }
    return;
  }
  if (homeTarget->posDoorTf) agent->SetDestination(homeTarget->posDoorTf->position());
  CheckFlip();
  lastPos_ = transform().position();
  if (agent->pathStatus() != engine::NavMeshPathStatus::PathComplete || !homeTarget->posDoorTf) {
    agent->setEnabled(false);  // the next step slides to the door post
    return;
  }
  const bool arrived = !agent->pathPending() && agent->remainingDistance() <= agent->stoppingDistance() &&
                       (!agent->hasPath() || agent->velocity().Length() == 0);
  if (arrived) GoToOtherRoom();
}

void BotAI::DoneToBed(int idHome) {
  if (agent) agent->setEnabled(false);
  slide_.Kill();
  sliding_ = false;
  if (body) body->setEnabled(false);
  if (anim) anim->PlayAnimation("idle", 0.1f, 0, true, false);
  isWalking = false;
  isStartBuild = true;
  auto* gc = GameController::Instance();
  homeCtr = gc ? gc->GetHomeCtr(idHome) : nullptr;
  BaseCharacter::DoneToBed(idHome);
}

void BotAI::Dead() {
  BaseCharacter::Dead();
  // The tween moves the transform without UpdateAction, so the dead check there would not stop it.
  slide_.Kill();
  sliding_ = false;
  isWalking = false;
  isStartBuild = false;
  if (agent) agent->setEnabled(false);
}

// ---------------------------------------------------------------- building

bool BotAI::DoorStands() const {
  // A door object that exists but is inactive counts as no door. A true result also proves homeCtr
  // and door non-null, on which the callers rely.
  return homeCtr && homeCtr->door && homeCtr->door->gameObject()->activeInHierarchy();
}

void BotAI::RepairOrShield(int range) {
  // Repair has one chance in range and the shield takes the rest: 2 splits them evenly, and 1
  // always repairs.
  const int r = engine::Random::Range(0, range > 0 ? range : 1);
  if (!DoorStands()) return;
  if (r == 0) homeCtr->door->OnRepair();
  else homeCtr->door->OnShield(10);
}

void BotAI::UpgradeRandomHeld(int from) {
  // Entries before from are spared: with 5 held and from 2, index 2, 3 or 4 is upgraded; with 2
  // held nothing happens. homeCtr must be set.
  const int n = static_cast<int>(homeCtr->listTileHoldItem.size());
  if (n <= from) return;
  homeCtr->listTileHoldItem[static_cast<size_t>(engine::Random::Range(from, n))]->UpgradeItem();
}

void BotAI::BotActionBuild() {
  if (!homeCtr) return;
  Bed* bed = homeCtr->bed;
  // Below five held tiles, half the turns build and bring up a low bed or door; the other half
  // repair or shield.
  if (homeCtr->listTileHoldItem.size() < 5) {
    if (engine::Random::Range(0, 2) == 0) {
      GenRandomItem();
      if (bed && bed->level <= 3) bed->Upgrade();
      if (DoorStands() && homeCtr->door->level <= 2) homeCtr->door->Upgrade();
    } else {
      RepairOrShield(2);
    }
    return;
  }
  // From five on, the actions are tried in order and the first one drawn ends the turn. A won draw
  // without an empty tile falls through to the upgrade draw.
  if (Chance(valueAIBot.randBuildItem) && !homeCtr->listTileEmpty.empty()) {
    GenRandomItem();
    return;
  }
  if (Chance(valueAIBot.randUpgrade)) {
    UpgradeRandomHeld(0);
    if (valueAIBot.isUpgradeDoor && Chance(valueAIBot.randUpgradeDoor) && DoorStands()) {
      if (valueAIBot.isUpgradeAllGun) homeCtr->UpgradeAllGun();
      Door* door = homeCtr->door.get();
      // Low levels are always upgraded; a door at level 10 or more gets one chance in four, a bed
      // at 5 or more one in five.
      if (door->level < 10 || Chance(4)) door->Upgrade();
      if (bed && (bed->level < 5 || Chance(5))) bed->Upgrade();
    }
    return;
  }
  RepairOrShield(valueAIBot.randOnRepair);
}

bool BotAI::BuildOn(Tile* tile, TileState kind) {
  if (!tile || !homeCtr) return false;
  BaseItem* item = tile->BuildItem(kind, false);
  if (!item) return false;
  // Reached only when BuildItem returned an item, so a failed build leaves the room's lists as
  // they were.
  homeCtr->CheckAddEvent(item);
  homeCtr->MarkHeld(tile);
  return true;
}

void BotAI::GenRandomItem() {
  GenItemForDraw(engine::Random::Range(0, valueAIBot.randBuildGun > 0 ? valueAIBot.randBuildGun : 1));
}

void BotAI::GenItemForDraw(int r) {
  if (!homeCtr || homeCtr->listTileEmpty.empty()) return;
  const std::vector<Tile*>& empty = homeCtr->listTileEmpty;
  const int n = static_cast<int>(empty.size());
  // Guns take the front of the list, other items a tile further back: with 8 empty tiles index 5,
  // 6 or 7, with 5 or fewer the last.
  Tile* far = n <= 5 ? empty.back() : empty[static_cast<size_t>(engine::Random::Range(5, n))];
  // The remainder keeps the sign of the left side. Draws 0 to 8 give values from -7 to 0, all gun
  // cases; 9 gives 1, 15 gives 7, and 16 is back at 0.
  const int k = (r - 8) % 8;  // the sign of r - 8: -7 .. 7
  if (k <= 0) {
    // At the gun limit the turn goes evenly to upgrading a held tile, sparing the first two, or to
    // a solar generator.
    if (static_cast<int>(homeCtr->listGun.size()) < maxGun) {
      BuildOn(empty.front(), TileState::Gun);
    } else if (engine::Random::Range(0, 2) == 0) {
      UpgradeRandomHeld(2);
    } else {
      BuildOn(far, TileState::Solar_Generator);
    }
    return;
  }
  switch (k) {
    case 1: BuildOn(far, TileState::Solar_Generator); break;
    case 2:
      // The flag takes BuildOn's result, so a failed build is tried again on a later draw, while a
      // success bars a second station until Initialize.
      if (!isBuiltRepair) isBuiltRepair = BuildOn(far, TileState::Repair_Station);
      break;
    case 4:
    case 5:
    case 6:
      if (!homeCtr->listSolarPower.empty())
        BuildOn(far, k == 4 ? TileState::ATM_I : (k == 5 ? TileState::Cross : TileState::Siren));
      break;
    case 7:
      if (homeCtr->listSolarPower.size() >= 2 && homeCtr->countCoinMachine <= 1) BuildOn(far, TileState::Coin_Machine);
      break;
    default: break;  // 3: nothing
  }
}
