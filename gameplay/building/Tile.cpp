/*
 * Fills, empties and sells one build slot, and opens the menu that suits its content. BuildItem
 * takes an item from the items pool and keeps it in m_HoldedItem; DespawnHoldItem clears that
 * reference and lets the item break. The build marker goes when something is built on the player's
 * tile and comes back when the tile is emptied.
 */
#include "gameplay/building/Tile.h"

#include "engine/core/log.h"
#include "foundation/data/AudioManager.h"
#include "foundation/framework/PopupManager.h"
#include "gameplay/building/BaseItem.h"
#include "gameplay/building/Door.h"
#include "gameplay/match/GameController.h"
#include "gameplay/match/MatchRecords.h"
#include "gameplay/match/MatchHud.h"

void Tile::Initialize() {
  if (isBed) {
    BuildItem(GameEnum::TileState::Computer, isMyHouse);
  } else if (isDoor) {
    if (BaseItem* door = BuildItem(GameEnum::TileState::Door, isMyHouse)) {
      door->transform().setRotation(transform().rotation());
      door->Init();
    }
  }
}

BaseItem* Tile::BuildItem(GameEnum::TileState nameItem, bool isMine) {
  if (m_HoldedItem) return nullptr;
  auto* items = PoolOf(PoolName::ItemsPool);
  engine::Transform* t = items ? items->Spawn(EnumName(nameItem), transform().position(), 0) : nullptr;
  BaseItem* item = t ? t->gameObject()->GetComponent<BaseItem>() : nullptr;
  if (!item) {
    engine::Log::Error("Tile: no item template for '{}'", EnumName(nameItem));
    if (t && items) items->Despawn(t);
    return nullptr;
  }
  m_HoldedItem = item;
  // Ownership has to be set before Init, which reads isMyHouse for skin bonuses and mission
  // counts.
  item->SetIsMyHouse(isMine);
  if (isMyHouse) HideBuildMarker();
  item->Init();
  return item;
}

void Tile::SetIsMyHouse(bool isMine) {
  isMyHouse = isMine;
  // The door and the bed slot's item follow the tile's new owner; anything else keeps the
  // ownership it was built with.
  if (BaseItem* item = GetHoldItem())
    if (item->typeItem == GameEnum::TileState::Door || item->typeItem == GameEnum::TileState::Computer)
      item->SetIsMyHouse(isMine);
}

void Tile::ShowEnableBuild() {
  if (m_HoldedItem || buildEnable) return;
  if (auto* fx = PoolOf(PoolName::FxPool)) buildEnable = PooledRef(fx->Spawn("BuildEnable", transform().position(), 0));
}

void Tile::HideBuildMarker() {
  if (engine::GameObject* m = buildEnable.get())
    if (auto* fx = PoolOf(PoolName::FxPool)) fx->Despawn(&m->transform());
  buildEnable.reset();
}

void Tile::DespawnHoldItem() {
  if (BaseItem* item = GetHoldItem()) {
    // Cleared first, so that code reached from OnBreak already finds the tile empty.
    m_HoldedItem.reset();
    item->OnBreak();
  }
  m_HoldedItem.reset();
  if (isMyHouse) ShowEnableBuild();
}

void Tile::OnBreak() {
  if (BaseItem* item = GetHoldItem()) item->OnDeactive();
  HideBuildMarker();
}

void Tile::ShowOption() {
  if (!isMyHouse) return;
  auto* gc = GameController::Instance();
  AudioManager::Play("ClickSound");
  BaseItem* item = GetHoldItem();
  if (!item && !isDoor) {
    MatchHud::Get().OpenBuildMenu();
  } else if (item && item->isMyHouse) {
    MatchHud::Get().OpenUpgradeMenu(item);
  } else if (gc) {
    gc->SetNullCurrSelect();
  }
  if (records::GetInt("check_done_tut") == 0 && gc) gc->ShowTut(3);
}

void Tile::UpgradeItem() {
  if (BaseItem* item = GetHoldItem()) item->Upgrade();
}

void Tile::RemoveItem() {
  BaseItem* item = GetHoldItem();
  if (!item) return;
  // Paid before the item is given up, since price and energy are read from it. Whole division
  // rounds down: 10 gold and 5 energy give 15 / 4 = 3.
  if (auto* gc = GameController::Instance()) gc->AddCoin(item_math::Add(item->price, item->energy) / 4);
  DespawnHoldItem();
}
