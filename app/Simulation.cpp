#include "app/Simulation.h"

#include "engine/services/ad_mediation_client.h"
#include "engine/services/analytics_clients.h"
#include "sdk/config/TavrikSDK.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/joystick.h"
#include "foundation/framework/pool/PoolManager.h"
#include "gameplay/actors/BaseCharacter.h"
#include "gameplay/actors/BossBase.h"
#include "gameplay/actors/PlayerMovement.h"
#include "gameplay/building/Bed.h"
#include "gameplay/building/Door.h"
#include "gameplay/building/HomeCtr.h"
#include "gameplay/building/Items.h"
#include "gameplay/building/Tile.h"
#include "gameplay/match/GameController.h"
#include "gameplay/match/MatchData.h"
#include "app/MatchRunner.h"
#include "foundation/framework/PopupManager.h"
#include "screens/hud/MatchScreens.h"
#include "screens/hud/RepairDoorPopup.h"

using engine::Vec2;
using engine::Vec3;
using GameState = GameEnum::GameState;
using TileState = GameEnum::TileState;

namespace simulation {
namespace {

// Plays the player's part with the joystick, and its purchases from the bed.
class Pilot : public engine::Component {
 public:
  int itemsBuilt = 0;

  void Update() override {
    // Over the road's match screen the door's repair popup waits for an answer: the
    // pilot pays nothing and lets the door break.
    if (PopupManager* pm = PopupManager::Existing())
      for (auto& p : pm->popupStacks)
        if (auto* repair = dynamic_cast<RepairDoorPopup*>(p.get())) {
          repair->CloseAndResetDoorBroken();
          return;
        }
    auto* gc = GameController::Instance();
    if (!gc || gc->gameState != GameState::InGame) return;
    PlayerMovement* p = gc->playerMovement;
    if (!p) return;
    if (!pressed_) {
      // The thumb goes down on the stick once and stays there.
      engine::Input::QueueMouseButton(0, true, {40, 40});
      pressed_ = true;
    }
    if (p->homeCtr) {
      Steer({});
      if (gc->isWorking) Shop(*gc, *p->homeCtr);
      return;
    }
    // A hidden stick takes no input and rests when it shows: steer only once it is up.
    if (!p->joystick || !p->joystick->isShown()) {
      sent_ = {};
      return;
    }
    if (p->isMove) Walk(*gc, *p);
  }

 private:
  void Steer(Vec2 axes) {
    if (axes == sent_) return;
    sent_ = axes;
    engine::Input::QueueJoystick(axes.x, axes.y);
  }

  // The nearest free bed, reached along the corridor, through its door, into the room.
  void Plan(GameController& gc, Vec3 from) {
    target_ = nullptr;
    waypoints_.clear();
    wp_ = 0;
    float best = std::numeric_limits<float>::max();
    for (const engine::Ref<HomeCtr>& h : gc.listHome) {
      if (!h || h->GetHomeState() != GameEnum::HomeState::Open || !h->GetBedPos()) continue;
      float d = Vec3::Distance(h->GetBedPos()->position(), from);
      if (d < best) {
        best = d;
        target_ = h.get();
      }
    }
    if (!target_) return;
    Vec3 bed = target_->GetBedPos()->position();
    if (target_->tileDoor) {
      Vec3 door = target_->tileDoor->transform().position();
      Vec3 out = door + (door - bed).Normalized() * 1.5f;
      waypoints_.push_back({out.x, from.y, 0});
      waypoints_.push_back(out);
      waypoints_.push_back(door);
    }
    waypoints_.push_back(bed);
  }

  void Walk(GameController& gc, PlayerMovement& p) {
    Vec3 pos = p.transform().position();
    if (!target_ || target_->GetHomeState() != GameEnum::HomeState::Open) Plan(gc, pos);
    if (!target_ || waypoints_.empty()) {
      Steer({});
      return;
    }
    while (wp_ + 1 < waypoints_.size() && Vec2::Distance(pos.xy(), waypoints_[wp_].xy()) < 0.3f) ++wp_;
    // Held against something for two seconds: on to the next point of the way.
    if (Vec2::Distance(pos.xy(), lastPos_) > 0.02f) {
      lastPos_ = pos.xy();
      stuckFrames_ = 0;
    } else if (++stuckFrames_ > 120 && wp_ + 1 < waypoints_.size()) {
      ++wp_;
      stuckFrames_ = 0;
    }
    Vec2 d = waypoints_[wp_].xy() - pos.xy();
    Steer(d.SqrLength() > 1e-6f ? d.Normalized() : Vec2{});
  }

  static bool Affords(const GameController& gc, int gold, int energy) {
    return gc.coinTotal >= gold && gc.diamondTotal >= energy;
  }

  bool TryBuild(GameController& gc, HomeCtr& home, TileState kind) {
    if (!gc.dataItem || home.listTileEmpty.empty()) return false;
    const auto& rows = gc.dataItem->itemsStat;
    size_t k = static_cast<size_t>(kind);
    if (k >= rows.size()) return false;
    const ItemStat& row = rows[k];
    const int numMax = gc.dataItemState.GetNumMax(row);
    if (numMax > 0 && gc.dataItemState.GetNumBuild(kind) >= numMax) return false;
    int gold = row.price > 0 ? row.price : 0;
    int energy = row.energy;
    if (!Affords(gc, gold, energy)) return false;
    Tile* tile = home.listTileEmpty.front();
    gc.SelectTile(tile);
    gc.BuildItem(kind, gold, energy);
    gc.SetNullCurrSelect();
    if (!tile->GetHoldItem()) return false;
    ++itemsBuilt;
    return true;
  }

  static bool TryUpgrade(GameController& gc, Tile* tile) {
    BaseItem* item = tile ? tile->GetHoldItem() : nullptr;
    if (!item || item->isMaxLevel || !item->GetSubRequire() || !Affords(gc, item->price, item->energy)) return false;
    int before = item->level;
    gc.SelectTile(tile);
    gc.UpgradeCurrentSelect(-item->price, -item->energy);
    gc.SetNullCurrSelect();
    return item->level != before;
  }

  Tile* HeldTile(HomeCtr& home, TileState kind, bool lowestLevel) {
    Tile* found = nullptr;
    for (Tile* t : home.listTileHoldItem) {
      BaseItem* item = t->GetHoldItem();
      if (!item || item->typeItem != kind || item->isMaxLevel) continue;
      if (!found || (lowestLevel && item->level < found->GetHoldItem()->level)) found = t;
      if (!lowestLevel) break;
    }
    return found;
  }

  static int Count(HomeCtr& home, TileState kind) {
    int n = 0;
    for (Tile* t : home.listTileHoldItem)
      if (BaseItem* item = t->GetHoldItem(); item && item->typeItem == kind) ++n;
    return n;
  }
  static bool Holds(HomeCtr& home, TileState kind) { return Count(home, kind) > 0; }

  // One of a kind the room does not hold yet.
  bool TryFirst(GameController& gc, HomeCtr& home, TileState kind) {
    return !Holds(home, kind) && TryBuild(gc, home, kind);
  }

  // One purchase at a time, twice a second, in a fixed order: three guns, the bed to
  // level 4, a solar generator for energy, then with that energy a soldier base and
  // a repair station; then more guns, the bed, the door, and gun and solar levels.
  void Shop(GameController& gc, HomeCtr& home) {
    shopTimer_ -= engine::Time::deltaTime();
    if (shopTimer_ > 0) return;
    shopTimer_ = 0.5f;
    // Three guns, the bed to level 4 for income (with the door levels it needs), then
    // the gold is saved for the generator.
    if (Count(home, TileState::Gun) < 3) {
      TryBuild(gc, home, TileState::Gun);
      return;
    }
    if (Tile* bed = HeldTile(home, TileState::Computer, false); bed && bed->GetHoldItem()->level < 4) {
      // A bed level may need the door's first.
      if (!TryUpgrade(gc, bed)) TryUpgrade(gc, HeldTile(home, TileState::Door, false));
      return;
    }
    if (!Holds(home, TileState::Solar_Generator)) {
      TryBuild(gc, home, TileState::Solar_Generator);
      return;
    }
    if (TryFirst(gc, home, TileState::Summons_Engine)) return;
    if (TryFirst(gc, home, TileState::Repair_Station)) return;
    if (TryBuild(gc, home, TileState::Gun)) return;
    if (TryUpgrade(gc, HeldTile(home, TileState::Computer, false))) return;
    if (TryUpgrade(gc, HeldTile(home, TileState::Door, false))) return;
    if (TryUpgrade(gc, HeldTile(home, TileState::Gun, true))) return;
    TryUpgrade(gc, HeldTile(home, TileState::Solar_Generator, true));
  }

  bool pressed_ = false;
  Vec2 sent_{};
  engine::Ref<HomeCtr> target_;  // a room of the map, gone with it
  std::vector<Vec3> waypoints_;
  size_t wp_ = 0;
  Vec2 lastPos_{};
  int stuckFrames_ = 0;
  float shopTimer_ = 0;
};

std::string Reason(const GameController& gc, bool win) {
  if (win) {
    if (gc.numBoss <= 0) return "all_bosses_killed";
    if (gc.gameMode == GameEnum::GameMode::PKMode) return "rival_killed";
    return "time_up";
  }
  if (gc.gameMode == GameEnum::GameMode::PKMode && gc.playerMovement && !gc.playerMovement->homeCtr) return "no_room";
  return "player_killed";
}

std::string ModeText(GameEnum::GameMode m) { return std::string(EnumName(m)); }

// The report keeps its fields in the order they are written.
using Json = nlohmann::ordered_json;

// To `per` parts of one (1000: milliseconds), as the report has always given them.
double Rounded(double v, double per) { return std::round(v * per) / per; }

std::string Dump(const Json& report) { return report.dump(-1, ' ', false, Json::error_handler_t::replace); }

// A broken door leaves its tile and the room forgets it: what it was, kept while it stood.
struct DoorSeen {
  bool seen = false;
  int level = 0;
  int maxHp = 0;
};

bool DoorStands(const HomeCtr& home) {
  return home.door && home.door->gameObject()->activeInHierarchy() && home.tileDoor &&
         home.tileDoor->GetHoldItem() == home.door.get();
}

void WatchDoors(const GameController& gc, std::vector<DoorSeen>& doors) {
  if (doors.size() != gc.listHome.size()) doors.assign(gc.listHome.size(), {});
  for (size_t i = 0; i < gc.listHome.size(); ++i) {
    const HomeCtr* h = gc.listHome[i].get();
    if (!h || !DoorStands(*h)) continue;
    doors[i] = {true, h->door->level, h->door->HitPoints()};
  }
}

int RoomIndex(const GameController& gc, const HomeCtr* home) {
  if (!home) return -1;
  for (size_t i = 0; i < gc.listHome.size(); ++i)
    if (gc.listHome[i] == home) return static_cast<int>(i);
  return -1;
}

// The rooms as the match left them: who holds each, its door and what stands on its
// tiles (the bed among them; the door has its own entry).
Json RoomsJson(const GameController& gc, const std::vector<DoorSeen>& doors) {
  Json out = Json::array();
  for (size_t i = 0; i < gc.listHome.size(); ++i) {
    const HomeCtr* h = gc.listHome[i].get();
    const BaseCharacter* owner = nullptr;
    for (const auto& c : gc.listCharacter)
      if (c && h && c->homeCtr == h) owner = c.get();
    Json room;
    room["index"] = i;
    room["claimed_by"] = owner ? Json(owner->gameObject()->name()) : Json(nullptr);
    room["player"] = owner && owner == static_cast<const BaseCharacter*>(gc.playerMovement);
    const DoorSeen seen = i < doors.size() ? doors[i] : DoorSeen{};
    Json door;  // null unless the room has a door that stood
    if (h && DoorStands(*h)) {
      const Door& d = *h->door;
      door["level"] = d.level;
      door["hp"] = std::lround(d.Health() * static_cast<float>(d.HitPoints()));
      door["max_hp"] = d.HitPoints();
      door["broken"] = false;
    } else if (h && h->tileDoor && seen.seen) {
      door["level"] = seen.level;
      door["hp"] = 0;
      door["max_hp"] = seen.maxHp;
      door["broken"] = true;
    }
    room["door"] = std::move(door);
    Json items = Json::array();
    if (h)
      for (const Tile* t : h->listTile) {
        const BaseItem* item = t ? t->GetHoldItem() : nullptr;
        if (!item || item->typeItem == TileState::Door) continue;
        Json built;
        built["kind"] = EnumName(item->typeItem);
        built["level"] = item->level;
        items.push_back(std::move(built));
      }
    room["items"] = std::move(items);
    out.push_back(std::move(room));
  }
  return out;
}

// How a character's match ended.
const char* CharacterOutcome(const BaseCharacter& c, const std::vector<int>& struck) {
  if (!c.gameObject()->activeSelf()) return "not_playing";  // PK leaves all but one rival out
  if (std::find(struck.begin(), struck.end(), c.id) != struck.end()) return "killed_by_boss";
  if (!c.homeCtr) return "no_room";
  if (c.characterState == GameEnum::CharacterState::Dead) return "dead";
  return "alive";
}

Json CharactersJson(const GameController& gc, const std::vector<int>& struck) {
  Json out = Json::array();
  // PK is played against the third character alone.
  const bool pk = gc.gameMode == GameEnum::GameMode::PKMode;
  for (size_t i = 0; i < gc.listCharacter.size(); ++i) {
    const BaseCharacter* c = gc.listCharacter[i].get();
    if (!c) continue;
    Json one;
    one["name"] = c->gameObject()->name();
    one["player"] = c == static_cast<const BaseCharacter*>(gc.playerMovement);
    one["rival"] = pk && i == 2;
    one["room"] = RoomIndex(gc, c->homeCtr.get());
    one["outcome"] = CharacterOutcome(*c, struck);
    out.push_back(std::move(one));
  }
  return out;
}

}  // namespace

engine::Component* AddPilot(engine::GameObject* host) { return host ? host->AddComponent<Pilot>() : nullptr; }

int RunSimulation(const SimOptions& request, std::ostream& out) {
  const auto wallStart = std::chrono::steady_clock::now();
  auto& world = engine::World::Get();
  world.Reset();
  world.SetClock(std::make_shared<engine::ManualClock>());
  engine::Random::Seed(request.seed);
  match_screens::Reset();

  // The SDK runs beside the match as in the game, so the run leaves its analytics; its
  // simulated services start afresh with the world (a reset drops their frame hooks).
  engine::ResetServiceClients();
  engine::AdMediationClient::Install(nullptr);
  TavrikSDK::Build();
  match_runner::StartHeadlessMatch(request.mode, request.level);
  auto* pilot = engine::GameObject::Create("SimPilot")->AddComponent<Pilot>();
  engine::Ref<Pilot> pilotRef(pilot);

  // No cap until the controller has its level rows.
  float cap = 0;
  bool ended = false, win = false, capped = false, failed = false;
  std::string reason;
  float endTime = 0;
  int64_t endFrame = 0;
  float afterEnd = 0;
  int gold = 0, energy = 0;
  std::set<std::pair<const BossBase*, uint64_t>> seen;
  std::vector<DoorSeen> doors;
  // Ids of the characters a boss struck down, until the match's end is read.
  std::vector<int> struck;
  bool captured = false;
  Json roomsJson = Json::array(), charactersJson = Json::array();
  auto capture = [&](const GameController& gc) {
    WatchDoors(gc, doors);
    roomsJson = RoomsJson(gc, doors);
    charactersJson = CharactersJson(gc, struck);
    captured = true;
  };

  // The ending runs on to its result screen, which finishes what it stores.
  bool resultShown = false;
  // These capture the run's locals: they end with it, on every path.
  engine::Connection resultSub = GameController::OnResultShown.Connect([&](bool) { resultShown = true; });
  engine::Connection coinSub = GameController::OnAddCoin.Connect([&](int total) {
    if (auto* gc = GameController::Instance()) gold += std::max(0, total - gc->coinTotal);
  });
  engine::Connection struckSub = BossBase::SetImgDead.Connect([&](int id) {
    if (!captured) struck.push_back(id);
  });
  engine::Connection energySub = GameController::OnAddDiamond.Connect([&](int total) {
    if (auto* gc = GameController::Instance()) energy += std::max(0, total - gc->diamondTotal);
  });

  for (;;) {
    world.StepFrame(kSimDt);
    auto* gc = GameController::Instance();
    if (match_runner::HeadlessMatchFailed() && engine::Time::frameCount() > 2) {
      failed = true;
      break;
    }
    if (!gc) continue;
    if (cap == 0 && gc->levelData) {
      const LevelInfo* row = match_data::LevelRow(gc->levelData.get(), request.level);
      const float clock = static_cast<float>(row ? row->timeRequire : 600);
      cap = request.mode == GameEnum::GameMode::Survivor ? clock + kSimMarginSeconds : kSimUntimedCapSeconds;
    }
    if (!ended) WatchDoors(*gc, doors);
    for (const auto& ref : gc->listBoss) {
      const BossBase* b = ref.get();
      auto* info = b ? b->GetComponent<PoolInstanceInfo>() : nullptr;
      seen.emplace(b, info ? info->serial : 0);
    }
    if (!ended) {
      if (gc->gameState == GameState::Win || gc->gameState == GameState::Lose) {
        ended = true;
        win = gc->gameState == GameState::Win;
        reason = Reason(*gc, win);
        endTime = engine::Time::time();
        endFrame = engine::Time::frameCount();
        capture(*gc);
      } else if (cap > 0 && engine::Time::time() >= cap) {
        capped = true;
        reason = "time_cap";
        endTime = engine::Time::time();
        endFrame = engine::Time::frameCount();
        capture(*gc);
        break;
      }
      continue;
    }
    afterEnd += kSimDt;
    if (resultShown || afterEnd > 10) break;
  }
  resultSub.Disconnect();
  coinSub.Disconnect();
  energySub.Disconnect();
  struckSub.Disconnect();

  auto* gc = GameController::Instance();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const int64_t frames = endFrame > 0 ? endFrame : engine::Time::frameCount();
  Json report;
  report["mode"] = ModeText(request.mode);
  report["level"] = request.level;
  report["seed"] = request.seed;
  report["outcome"] = failed ? "error" : (win && !capped ? "win" : "lose");
  report["reason"] = failed ? "load_failed" : reason;
  report["match_seconds"] = Rounded(failed ? engine::Time::time() : endTime, 1000);
  report["frames"] = frames;
  report["bosses_spawned"] = seen.size();
  report["bosses_killed"] = gc ? std::max(0, gc->totalEnemies - gc->numBoss) : 0;
  report["player_room"] = gc ? gc->idMyHome : -1;
  report["gold_earned"] = gold;
  report["energy_earned"] = energy;
  report["items_built"] = pilotRef ? pilotRef->itemsBuilt : 0;
  report["rooms"] = std::move(roomsJson);
  report["characters"] = std::move(charactersJson);
  report["wall_seconds"] = Rounded(wall, 1000);
  if (request.speedReport)
    report["frames_per_second"] = Rounded(wall > 0 ? static_cast<double>(engine::Time::frameCount()) / wall : 0.0, 10);
  const std::string json = Dump(report);
  out << json << "\n";
  out.flush();
  if (capped) engine::Log::Warning("simulate: the match had not ended after {:.0f} s of game time; stopped", cap);
  world.Reset();
  return failed ? 1 : 0;
}

std::string WithoutWallTime(const std::string& json) {
  Json report = Json::parse(json, nullptr, false);
  if (!report.is_object()) return json;
  report.erase("wall_seconds");
  report.erase("frames_per_second");
  return Dump(report);
}

}  // namespace simulation
