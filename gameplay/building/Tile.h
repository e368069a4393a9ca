#pragma once
#include "engine/core/object.h"
#include "foundation/data/GameEnum.h"
#include "foundation/framework/pool/PoolManager.h"

class BaseItem;

// One build slot of a room.
class Tile : public engine::Component {
 public:
  bool isBed = false;
  bool isDoor = false;
  bool isMyHouse = false;
  engine::Ref<BaseItem> m_HoldedItem;
  PooledRef buildEnable;

  void Initialize();
  // Spawns the item of that kind here; the new item, or null when the tile already
  // holds one or the item pool cannot make it.
  BaseItem* BuildItem(GameEnum::TileState nameItem, bool isMine);
  void SetIsMyHouse(bool isMine);
  void ShowEnableBuild();
  void DespawnHoldItem();
  void OnBreak();
  void ShowOption();
  void UpgradeItem();

  bool CheckIsBed() const { return isBed; }
  bool CheckIsDoor() const { return isDoor; }
  BaseItem* GetHoldItem() const { return m_HoldedItem.get(); }

 private:
  // Only the room takes items off its tiles, so that its lists stay right.
  friend class HomeCtr;
  // Sells the item: a quarter of its next upgrade's gold and energy, paid in gold.
  void RemoveItem();
  void HideBuildMarker();
};
