#pragma once
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "foundation/data/GameEnum.h"
#include "foundation/framework/pool/PoolManager.h"

class BaseItem;
class Bed;
class BossBase;
class Cannon;
class Door;
class SolarPower;
class Tile;
class Trap;

// A room: its build slots and the bookkeeping that ties its items together.
class HomeCtr : public engine::Component {
 public:
  engine::Event<GameEnum::TileState, int> ReturnSubRequire;
  HomeCtr* homeBorder = nullptr;
  int id = 0;
  Tile* tileDoor = nullptr;
  engine::Ref<Door> door;
  Bed* bed = nullptr;
  std::vector<Tile*> listTile;
  std::vector<Tile*> listTileEmpty;
  std::vector<Tile*> listTileHoldItem;
  GameEnum::HomeState homeState = GameEnum::HomeState::Open;
  int lv_Door_CurrMax = 0;
  int lv_SolarPower_CurrMax = 0;
  int countCoinMachine = 0, countSiren = 0, countCompass = 0, countHolyWater = 0;
  // Kept in step by CheckAddEvent / CheckCancelEvent, which every item passes on its
  // way onto and off a tile of this room.
  std::vector<PooledRefOf<SolarPower>> listSolarPower;
  std::vector<PooledRefOf<Trap>> listTrap;
  std::vector<PooledRefOf<Cannon>> listGun;
  engine::Transform* tileOut = nullptr;
  engine::Transform* posDoorTf = nullptr;

  void Initialize(int roomId);
  GameEnum::HomeState GetHomeState() const { return homeState; }
  void StartBuild(bool isPlayer);
  void SetTilePlayerHouse(bool isMyHome);
  void ShowEnableBuild();
  void RepairHome();
  void ShieldHome();
  int BossAtk(BossBase* boss, int damage);
  void BreakDoor();
  void OnBreakHome();
  engine::Transform* GetBedPos() const;
  engine::Transform* GetDoorPos() const { return posDoorTf; }
  engine::Vec3 GetPosSpawnSkill() const;
  Tile* GetRandomTileEmpty() const;
  Tile* GetItemNearBoss(engine::Vec3 posBoss) const;
  bool CheckNoItem() const { return listTileHoldItem.size() < 3; }
  void CheckAddEvent(BaseItem* item);
  void CheckCancelEvent(BaseItem* item);
  void SetSubRequire(GameEnum::TileState typeItem, int level);
  void ActiveMoneyGun(bool isAdd);
  void AddGunSpeed(bool isAdd);
  void ActiveCompassGun(bool isAdd);
  void StunAllGun(const std::string& nameFx);
  void ActionTrap(BossBase* boss);
  void DestroyRandomItem();
  void GenItemAgain(Tile* tile, GameEnum::TileState typeItem);
  void UpgradeAllGun();
  int GetIDCharBorder();
  HomeCtr* HomeBorder();

  // Wires an item of this room: its level reports reach the room and the room's
  // highest levels reach the item, until the item leaves the room.
  void LinkItem(BaseItem* item);
  void UnlinkItem(BaseItem* item);

  // Why an item leaves its tile.
  enum class RemoveReason { Sold, Destroyed, DoorBroken };
  // The one way an item leaves a tile of this room (a sale, a boss, a rival's
  // rebuild, a broken door): the room forgets its effects, the build count drops for
  // the player's items, the tile moves to the empty list and the item goes back to its
  // pool. A door's tile takes nothing else: it keeps its place among the held tiles,
  // where bed and door come first.
  void RemoveItem(Tile* tile, RemoveReason reason);
  // The tile has been built on outside GameController::BuildItem (a rival's build).
  void MarkHeld(Tile* tile);

 private:
  engine::Task UpgradeAllGunRoutine();
  template <typename F>
  void ForEachGun(F&& f);
};
