/*
 * Ties a room's tiles and items together. Initialize sorts the tiles into held and empty lists and
 * finds the bed and door; afterwards CheckAddEvent and CheckCancelEvent apply or undo what an item
 * does for the rest of the room. Items report levels through CheckSubRequire, and the room passes
 * new highs back to its linked items through ReturnSubRequire. Counters track bonuses that several
 * items can give, so a bonus lasts until its last source is gone. RemoveItem is the common way out
 * for sold, destroyed and broken items.
 */
#include "gameplay/building/HomeCtr.h"

#include <algorithm>

#include "engine/core/random.h"
#include "foundation/framework/pool/PoolManager.h"
#include "gameplay/actors/BaseCharacter.h"
#include "gameplay/actors/BossBase.h"
#include "gameplay/building/Bed.h"
#include "gameplay/building/Door.h"
#include "gameplay/building/Items.h"
#include "gameplay/building/Tile.h"
#include "gameplay/match/GameController.h"
#include "gameplay/match/MatchHud.h"

using TileState = GameEnum::TileState;

namespace {

template <typename List, typename T>
void EraseOne(List& list, const T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

template <typename T>
bool Contains(const std::vector<T*>& list, const T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

template <typename F>
void HomeCtr::ForEachGun(F&& f) {
  // Walks the tiles rather than listGun, so a gun is reached as soon as a tile holds it, even
  // before CheckAddEvent has listed it.
  for (Tile* t : listTile)
    if (BaseItem* item = t->GetHoldItem())
      if (auto* gun = dynamic_cast<Cannon*>(item)) f(gun);
}

void HomeCtr::Initialize(int roomId) {
  homeState = GameEnum::HomeState::Open;
  // All tiles start as empty; the loop below moves the bed and door tiles to the held list.
  listTileEmpty = listTile;
  listTileHoldItem.clear();
  SetTilePlayerHouse(false);
  countCoinMachine = countSiren = countCompass = countHolyWater = 0;
  listSolarPower.clear();
  listTrap.clear();
  listGun.clear();
  door.reset();
  bed = nullptr;
  posDoorTf = nullptr;

  for (Tile* t : listTile) {
    t->m_HoldedItem.reset();  // what a tile held last match went back with the pools
    // The tile must be initialized before its item is read, because the bed and door are looked up
    // through GetHoldItem just below.
    t->Initialize();
    if (t->isBed) {
      bed = dynamic_cast<Bed*>(t->GetHoldItem());
    } else if (t->isDoor) {
      tileDoor = t;
      t->transform().setLocalScale({2, 1, 1});
      door = dynamic_cast<Door*>(t->GetHoldItem());
      if (door) posDoorTf = door->transform().GetChild(1);
    } else {
      continue;
    }
    EraseOne(listTileEmpty, t);
    // Bed and door tiles enter the held list before anything is built, which gives them its first
    // places. DestroyRandomItem relies on this when it draws from index 2 up.
    listTileHoldItem.push_back(t);
  }

  id = roomId;
  if (bed) bed->Initialize(roomId);
  lv_Door_CurrMax = lv_SolarPower_CurrMax = 0;
  // Old listeners are cleared before the door and bed are linked; the other way round would cut
  // the new links.
  ReturnSubRequire.Clear();
  if (door) LinkItem(door.get());
  if (bed) LinkItem(bed);
}

void HomeCtr::LinkItem(BaseItem* item) {
  if (!item) return;
  // Unlinking first makes a second call harmless: the item never hears the same level twice from
  // one room.
  UnlinkItem(item);
  // Both callbacks hold weak references, so a link that outlives the room or the item does
  // nothing.
  engine::Ref<HomeCtr> room(this);
  engine::Ref<BaseItem> it(item);
  item->needsLink = item->CheckSubRequire.Connect([room](TileState t, int lv) {
    if (room) room->SetSubRequire(t, lv);
  });
  item->roomLink = ReturnSubRequire.Connect([it](TileState t, int lv) {
    if (it) it->SetSubRequire(t, lv);
  });
  item->linkedRoom = this;
}

void HomeCtr::UnlinkItem(BaseItem* item) {
  if (!item) return;
  item->roomLink.Disconnect();
  item->needsLink.Disconnect();
  item->linkedRoom.reset();
  item->CheckSubRequire.Clear();
}

void HomeCtr::StartBuild(bool isPlayer) {
  homeState = GameEnum::HomeState::Closed;
  if (bed) bed->StartBuild(isPlayer);
  if (door) door->CloseDoor(true, 0.5f);
}

void HomeCtr::SetTilePlayerHouse(bool isMyHome) {
  for (Tile* t : listTile) t->SetIsMyHouse(isMyHome);
}

void HomeCtr::ShowEnableBuild() {
  for (Tile* t : listTile) t->ShowEnableBuild();
}

void HomeCtr::RepairHome() {
  if (door) door->OnRepair();
}

void HomeCtr::ShieldHome() {
  if (door) door->OnShield(15);
}

// A room without a door answers 1, the same code Door::BossAtk gives for a broken door.
int HomeCtr::BossAtk(BossBase* boss, int damage) { return door ? door->BossAtk(boss, damage) : 1; }

void HomeCtr::BreakDoor() {
  for (Tile* t : listTile) {
    BaseItem* item = t->GetHoldItem();
    if (item && item->typeItem == TileState::Door) {
      RemoveItem(t, RemoveReason::DoorBroken);
      break;
    }
  }
  // The reference is dropped last. From here on repairs and shields do nothing, and HomeBorder no
  // longer steps into this room.
  door.reset();
}

void HomeCtr::OnBreakHome() {
  for (Tile* t : listTile) t->OnBreak();
}

engine::Transform* HomeCtr::GetBedPos() const { return bed ? &bed->transform() : nullptr; }

engine::Vec3 HomeCtr::GetPosSpawnSkill() const {
  if (!posDoorTf || !door) return posDoorTf ? posDoorTf->position() : engine::Vec3{};
  // Mirrors the door's position through posDoorTf: with the door at x = 3 and that point at x = 4,
  // the result is x = 5, as far beyond the point as the door is before it.
  return posDoorTf->position() * 2.0f - door->transform().position();
}

Tile* HomeCtr::GetRandomTileEmpty() const { return listTileEmpty.empty() ? nullptr : listTileEmpty.front(); }

Tile* HomeCtr::GetItemNearBoss(engine::Vec3 posBoss) const {
  for (Tile* t : listTile) {
    BaseItem* item = t->GetHoldItem();
    if (!item || item->typeItem == TileState::Computer || item->typeItem == TileState::Door) continue;
    if (engine::Vec3::Distance(t->transform().position(), posBoss) < 1.0f) return t;
  }
  return nullptr;
}

void HomeCtr::CheckAddEvent(BaseItem* item) {
  if (!item) return;
  switch (item->typeItem) {
    case TileState::Gun:
      if (auto* gun = dynamic_cast<Cannon*>(item)) {
        listGun.emplace_back(gun);
        if (countCoinMachine > 0) gun->isActiveMoney = true;
        // SetSubRequire raises only on a new high, so a gun built after the generators would not
        // hear of them without this repeat. Guns already linked just get the same level again.
        ReturnSubRequire.Raise(TileState::Solar_Generator, lv_SolarPower_CurrMax);
        if (countHolyWater > 0) gun->m_TimeShotConst = 0.75f;
      }
      break;
    case TileState::Solar_Generator:
      if (auto* s = dynamic_cast<SolarPower*>(item)) listSolarPower.emplace_back(s);
      break;
    case TileState::Repair_Station:
      if (auto* rs = dynamic_cast<RepairStation*>(item); rs && door) {
        engine::Ref<Door> d = door;
        // Clearing first keeps a station added twice from healing the door twice per pulse.
        rs->HealDoor.Clear();
        rs->doorLink = rs->HealDoor.Connect([d](float v) {
          if (d) d->Heal(v);
        });
      }
      break;
    case TileState::Summons_Engine:
      if (auto* ab = dynamic_cast<ArmyBase*>(item)) ab->door = door;
      break;
    case TileState::Cross:
      if (auto* c = dynamic_cast<Cross*>(item); c && door) {
        door->isCross = true;
        // The door may raise StunBoss after the cross is gone, so the listener holds a weak
        // reference.
        engine::Ref<Cross> cr(c);
        c->doorLink = door->StunBoss.Connect([cr](BossBase* b) {
          if (cr) cr->StunBoss(b);
        });
      }
      break;
    case TileState::Siren:
      if (door) {
        countSiren += 1;
        door->isSiren = true;
      }
      break;
    case TileState::Coin_Machine: ActiveMoneyGun(true); break;
    case TileState::Trap:
      if (auto* tr = dynamic_cast<Trap*>(item)) listTrap.emplace_back(tr);
      break;
    case TileState::Compass: ActiveCompassGun(true); break;
    case TileState::Chemical_Bottle: AddGunSpeed(true); break;
    default: break;
  }
}

void HomeCtr::CheckCancelEvent(BaseItem* item) {
  if (!item) return;
  switch (item->typeItem) {
    case TileState::Gun:
      if (auto* gun = dynamic_cast<Cannon*>(item)) EraseOne(listGun, gun);
      break;
    case TileState::Solar_Generator:
      if (auto* s = dynamic_cast<SolarPower*>(item)) EraseOne(listSolarPower, s);
      // The highest solar level falls back to 0 only when the last generator goes; the raise then
      // tells the guns that their requirement is no longer met.
      if (listSolarPower.empty()) {
        lv_SolarPower_CurrMax = 0;
        ReturnSubRequire.Raise(TileState::Solar_Generator, 0);
      }
      break;
    case TileState::Repair_Station:
      if (auto* rs = dynamic_cast<RepairStation*>(item); rs && door) rs->HealDoor.Clear();
      break;
    case TileState::Cross:
      item->doorLink.Disconnect();
      break;
    case TileState::Siren:
      if (door) {
        countSiren -= 1;
        // With two sirens, removing one leaves the count at 1 and the door keeps its siren.
        if (countSiren <= 0) door->isSiren = false;
      }
      break;
    case TileState::Coin_Machine: ActiveMoneyGun(false); break;
    case TileState::Trap:
      if (auto* tr = dynamic_cast<Trap*>(item)) EraseOne(listTrap, tr);
      break;
    case TileState::Compass: ActiveCompassGun(false); break;
    case TileState::Chemical_Bottle: AddGunSpeed(false); break;
    default: break;
  }
}

void HomeCtr::SetSubRequire(TileState typeItem, int level) {
  // Only a new high is stored and passed on: with 3 known, a report of 1 is ignored, while 4
  // reaches all linked items.
  if (typeItem == TileState::Solar_Generator && level > lv_SolarPower_CurrMax) {
    lv_SolarPower_CurrMax = level;
    ReturnSubRequire.Raise(TileState::Solar_Generator, level);
  } else if (typeItem == TileState::Door && level > lv_Door_CurrMax) {
    lv_Door_CurrMax = level;
    ReturnSubRequire.Raise(TileState::Door, level);
  }
}

void HomeCtr::ActiveMoneyGun(bool isAdd) {
  countCoinMachine += isAdd ? 1 : -1;
  // The flag follows the count, not isAdd, so guns go on paying while one coin machine is left.
  ForEachGun([&](Cannon* g) { g->isActiveMoney = countCoinMachine > 0; });
}

void HomeCtr::AddGunSpeed(bool isAdd) {
  countHolyWater += isAdd ? 1 : -1;
  ForEachGun([&](Cannon* g) { g->m_TimeShotConst = countHolyWater <= 0 ? 1.0f : 0.75f; });
}

void HomeCtr::ActiveCompassGun(bool isAdd) {
  countCompass += isAdd ? 1 : -1;
  // Each gun ignores a state it already has, so a second compass adds no further range.
  ForEachGun([&](Cannon* g) { g->ActiveCompass(countCompass > 0); });
}

void HomeCtr::StunAllGun(const std::string& nameFx) {
  ForEachGun([&](Cannon* g) { g->OnStun(nameFx); });
}

void HomeCtr::ActionTrap(BossBase* boss) {
  auto* gc = GameController::Instance();
  if (!gc) return;
  engine::Ref<HomeCtr> self(this);
  gc->DelayCallBack(0.2f, [self, target = engine::Ref<BossBase>(boss)] {
    if (!self || !target) return;
    // Works on a copy, so a trap that leaves listTrap during the loop cannot upset the iteration.
    auto traps = self->listTrap;
    for (const auto& t : traps)
      if (t) t->StunBoss(target.get());
  });
}

// Undoes the item's effects, cuts its links, empties the tile and then updates the lists. That
// order matters, because the first two steps still need the item.
void HomeCtr::RemoveItem(Tile* tile, RemoveReason reason) {
  if (!tile) return;
  auto* gc = GameController::Instance();
  BaseItem* item = tile->GetHoldItem();
  auto held = std::find(listTileHoldItem.begin(), listTileHoldItem.end(), tile);
  const int index = held == listTileHoldItem.end() ? -1 : static_cast<int>(held - listTileHoldItem.begin());
  if (item) {
    // Type and owner are copied now, since the item must not be read once its tile has let it go.
    const TileState type = item->typeItem;
    const bool mine = item->isMyHouse;
    if (mine && gc) gc->dataItemState.UpdateNumItemsBuild(type, false);
    CheckCancelEvent(item);
    UnlinkItem(item);
    if (reason == RemoveReason::Sold) tile->RemoveItem();  // pays the refund, then empties the tile
    else tile->DespawnHoldItem();
    if (reason == RemoveReason::Destroyed && !mine && (type == TileState::Gun || type == TileState::Solar_Generator))
      GenItemAgain(tile, type);
  }
  // The broken door's tile keeps its place in the held list, so the items behind it do not slip
  // below index 2, where DestroyRandomItem starts.
  if (reason == RemoveReason::DoorBroken) return;
  if (index >= 0) listTileHoldItem.erase(listTileHoldItem.begin() + index);
  if (!Contains(listTileEmpty, tile)) {
    // GetRandomTileEmpty hands out the front tile, so a tile destroyed from one of the first seven
    // held places is offered next, while others wait at the back.
    if (reason == RemoveReason::Destroyed && index >= 0 && index < 7) listTileEmpty.insert(listTileEmpty.begin(), tile);
    else listTileEmpty.push_back(tile);
  }
}

void HomeCtr::MarkHeld(Tile* tile) {
  if (!tile) return;
  // Safe to repeat: the tile leaves the empty list if it is there and joins the held list only
  // once.
  EraseOne(listTileEmpty, tile);
  if (!Contains(listTileHoldItem, tile)) listTileHoldItem.push_back(tile);
}

void HomeCtr::DestroyRandomItem() {
  // With fewer than three entries nothing lies beyond the bed and door tiles, and the draw from 2
  // to size - 1 would have no valid result.
  if (listTileHoldItem.size() < 3) return;
  int index = engine::Random::Range(2, static_cast<int>(listTileHoldItem.size()));
  Tile* tile = listTileHoldItem[static_cast<size_t>(index)];
  BaseItem* item = tile->GetHoldItem();
  if (!item) return;
  if (auto* fx = PoolOf(PoolName::FxPool)) fx->Spawn("lost_fx", tile->transform().position(), 0);
  if (item->isMyHouse) MatchHud::Get().HideUpgradeMenuIfShown();
  RemoveItem(tile, RemoveReason::Destroyed);
}

void HomeCtr::GenItemAgain(Tile* tile, TileState typeItem) {
  auto* gc = GameController::Instance();
  if (!gc || !tile) return;
  engine::Ref<HomeCtr> self(this);
  engine::Ref<Tile> t(tile);
  gc->DelayCallBack(1.0f, [self, t, typeItem] {
    // A second has passed, so the tile may have been filled meanwhile; what stands there now is
    // kept.
    if (!self || !t || t->GetHoldItem()) return;
    if (BaseItem* item = t->BuildItem(typeItem, false)) {
      self->CheckAddEvent(item);
      self->MarkHeld(t.get());
    }
  });
}

void HomeCtr::UpgradeAllGun() { StartCoroutine(UpgradeAllGunRoutine()); }

engine::Task HomeCtr::UpgradeAllGunRoutine() {
  // The routine sleeps between guns, so it walks a copy; guns that vanish meanwhile turn into null
  // references and are skipped.
  auto guns = listGun;
  for (const auto& g : guns) {
    // Guns below level 4 are upgraded for certain, levels 4 to 7 with a chance of one in eight,
    // and higher ones not at all.
    if (g && (g->level < 4 || engine::Random::Range(0, 8) == 0) && g->level <= 7) g->Upgrade();
    co_await engine::WaitSeconds(1);
  }
}

HomeCtr* HomeCtr::HomeBorder() {
  HomeCtr* cur = this;
  std::vector<HomeCtr*> seen{this};
  // Follows the chain of neighbours while the next one still has its door. The seen list ends the
  // walk when rooms point back at each other: from A to B and back to A, it stops at B.
  while (cur->homeBorder && cur->homeBorder->door && !Contains(seen, cur->homeBorder)) {
    cur = cur->homeBorder;
    seen.push_back(cur);
  }
  return cur;
}

int HomeCtr::GetIDCharBorder() {
  HomeCtr* room = HomeBorder();
  auto* gc = GameController::Instance();
  if (!gc) return 0;
  for (size_t i = 0; i < gc->listChar.size(); ++i)
    if (gc->listChar[i] && gc->listChar[i]->homeCtr == room) return static_cast<int>(i);
  // 0 is also the index of the first character, so callers cannot tell "nobody found" from that
  // one.
  return 0;
}
