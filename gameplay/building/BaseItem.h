#pragma once
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "foundation/data/GameEnum.h"
#include "foundation/framework/pool/PoolManager.h"
#include "foundation/framework/BaseUpdate.h"

namespace engine {
class TextMesh;
}

class BossBase;

// Level arithmetic of the items: doubling and adding saturate at the int range, so a
// long run of upgrades never wraps to a negative price or hit points.
namespace item_math {
int Add(int a, int b);
int Mul(int a, int b);
}  // namespace item_math

// Everything that stands on a tile: bed, door, guns, generators, mines, traps and the
// support items. Keeps the level, the numbers that go with it and the upgrade marker.
class BaseItem : public BaseUpdate {
 public:
  engine::Event<GameEnum::TileState, int> CheckSubRequire;
  GameEnum::TileState typeItem = GameEnum::TileState::Gun;
  GameEnum::ItemState itemState = GameEnum::ItemState::Active;
  bool isMyHouse = false;
  bool isDefaultItem = false;
  int level = 1;
  // The level shown on the item's tile from the second level on (a child's text).
  engine::TextMesh* levelBadge = nullptr;
  void ShowLevel();
  bool isMaxLevel = false;
  int price = 0;
  int energy = 0;
  int value = 0;
  int valueBonus = 0;
  std::string description;
  std::string m_Des;
  PooledRef m_EnableUpgrade;

  void Awake() override;
  void OnDestroy() override;

  virtual void Init();
  virtual void SetIsMyHouse(bool isMine) { isMyHouse = isMine; }
  virtual void Upgrade();
  virtual void CreateDes();
  virtual int GetValue(int lv);
  virtual int GetPriceLv(int lv);
  virtual int GetEnergyLv(int lv);
  virtual bool GetSubRequire() { return true; }
  virtual void SetSubRequire(GameEnum::TileState /*typeCheck*/, int /*lv*/) {}
  virtual void SetValueBonus() {}
  virtual void OnStun(const std::string& /*nameFx*/) {}
  virtual void OnDeactive();
  virtual void OnBreak();

  void SendSubRequire();
  std::string GetDes();
  void CheckEnableUpgrade(int totalCoin, int totalEnergy);
  std::string GetUpgradeFx() const;
  bool CheckIsUpgrade() const { return static_cast<bool>(m_EnableUpgrade); }
  int MaxLevel() const;

  // The room's broadcast this item listens to, and the room's ear on this item's
  // needs: both dropped when it leaves the room.
  engine::Connection roomLink;
  engine::Connection needsLink;
  engine::Ref<class HomeCtr> linkedRoom;
  // The item's own wiring to its room's door (a cross's stun, a repair station's heal).
  engine::Connection doorLink;

 protected:
  void RemoveUpgradeMarker();

 private:
  engine::Connection enableSub_;
};
