/*
 * Gives the tile items their shared life: starting at level 1, upgrading, describing themselves
 * and showing a marker when the player can afford the next level. Subclasses supply numbers
 * through GetValue, GetPriceLv and GetEnergyLv, which Init and Upgrade store in value, price and
 * energy. GameController's coin and energy broadcast drives CheckEnableUpgrade, which compares
 * against those stored numbers. The marker is pooled and also listed by the controller, so it has
 * to be given up in both places.
 */
#include "gameplay/building/BaseItem.h"

#include <climits>

#include "engine/render/sprite_renderer.h"
#include "foundation/data/MutilLanguage.h"
#include "foundation/framework/pool/PoolManager.h"
#include "gameplay/actors/PlayerMovement.h"
#include "gameplay/building/HomeCtr.h"
#include "gameplay/match/GameController.h"

namespace item_math {
int Add(int a, int b) {
  // The sum is made in 64 bits, where two ints cannot overflow, then clamped: INT_MAX plus 1 stays
  // INT_MAX.
  long long s = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(s, INT_MIN, INT_MAX));
}
int Mul(int a, int b) {
  long long s = static_cast<long long>(a) * b;
  return static_cast<int>(std::clamp<long long>(s, INT_MIN, INT_MAX));
}
}  // namespace item_math

namespace {
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains the pattern does
  // not loop. The pattern must not be empty.
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
}
}  // namespace

void BaseItem::Awake() {
  // The handler holds a Ref instead of a bare this, so a broadcast that finds the item gone does
  // nothing.
  engine::Ref<BaseItem> self(this);
  enableSub_ = GameController::CheckEnableBtn.Connect([self](int coin, int energyTotal) {
    if (self) self->CheckEnableUpgrade(coin, energyTotal);
  });
}

void BaseItem::OnDestroy() {
  enableSub_.Disconnect();
  roomLink.Disconnect();
}

int BaseItem::MaxLevel() const {
  auto* gc = GameController::Instance();
  int max = gc && gc->dataItem ? gc->dataItem->GetMaxLevel(static_cast<int>(typeItem)) : 1;
  // At least 1, even with no controller or item data, so level 1 is valid for any item.
  return max < 1 ? 1 : max;
}

void BaseItem::Init() {
  level = 1;
  value = GetValue(1);
  price = GetPriceLv(1);
  energy = GetEnergyLv(1);
  m_EnableUpgrade.reset();  // a marker of an earlier life went back with the pools
  doorLink.Disconnect();
  // Drops the listeners of an earlier use; whoever wants this item's level reports must connect
  // after Init.
  CheckSubRequire.Clear();
  isMaxLevel = 1 >= MaxLevel();
  itemState = GameEnum::ItemState::Active;
  ShowLevel();
}

void BaseItem::ShowLevel() {
  // Level 1 writes an empty text, which wipes the number a reused item showed before.
  if (levelBadge) levelBadge->text = level > 1 ? std::to_string(level) : std::string();
}

void BaseItem::Upgrade() {
  if (!GetSubRequire()) return;
  // At the maximum there is nothing left to raise.
  if (isMaxLevel || level >= MaxLevel()) {
    isMaxLevel = true;
    return;
  }
  // The level moves first because the three lookups below take the new one. With a maximum of 3,
  // going from 2 to 3 also sets isMaxLevel, and the next call returns early. No coins or energy
  // are taken here; that is up to the caller.
  level = item_math::Add(level, 1);
  if (level >= MaxLevel()) {
    level = MaxLevel();
    isMaxLevel = true;
  }
  value = GetValue(level);
  price = GetPriceLv(level);
  energy = GetEnergyLv(level);
  ShowLevel();
  if (isMyHouse && CheckSubRequire.HasSubscribers()) CheckSubRequire.Raise(typeItem, level);
}

namespace {

// The language key of each kind's description; the bed, door and gun write their own.
const char* DescriptionKey(GameEnum::TileState kind) {
  using T = GameEnum::TileState;
  switch (kind) {
    case T::Solar_Generator: return "SolarGenerator";
    case T::Repair_Station: return "RepairStation";
    case T::Summons_Engine: return "SummonsEngine";
    case T::ATM_I:
    case T::ATM_II:
    case T::ATM_III:
    case T::ATM_IV: return "ATM";
    case T::Cross: return "Cross";
    case T::Siren: return "Siren";
    case T::Coin_Machine: return "CoinMachine";
    case T::Speed_Reducer: return "SpeedReducer";
    case T::Scan_Machine: return "ScanMachine";
    case T::Death_Machine: return "DeathMachine";
    case T::Trap: return "Trap";
    case T::Compass: return "Compass";
    case T::Chemical_Bottle: return "ChemicalBottle";
    case T::Power_Booster: return "PowerBooster";
    default: return nullptr;
  }
}

}  // namespace

void BaseItem::CreateDes() {
  const char* key = DescriptionKey(typeItem);
  m_Des = key ? MutilLanguage::getStringWithKey(key) : std::string();
  // Without the language's text, the template's own.
  if (m_Des.empty()) m_Des = description;
  // The text promises the next level's value with the bonus: a next value of 40 and a bonus of 5
  // shows 45.
  ReplaceAll(m_Des, "value_1", std::to_string(item_math::Add(GetValue(level + 1), valueBonus)));
}

// These base versions ignore the level and hand back the current field, so for a kind without
// overrides Init and Upgrade leave its numbers as they were.
int BaseItem::GetValue(int) { return value; }
int BaseItem::GetPriceLv(int) { return price; }
int BaseItem::GetEnergyLv(int) { return energy; }

void BaseItem::OnDeactive() {
  itemState = GameEnum::ItemState::Deactive;
  RemoveUpgradeMarker();
}

void BaseItem::OnBreak() {
  if (auto* items = PoolOf(PoolName::ItemsPool)) items->Despawn(&transform());
  RemoveUpgradeMarker();
}

void BaseItem::SendSubRequire() {
  // Reports the current level again without raising it, for a listener that connected after the
  // last upgrade.
  if (isMyHouse && CheckSubRequire.HasSubscribers()) CheckSubRequire.Raise(typeItem, level);
}

std::string BaseItem::GetDes() {
  CreateDes();
  return m_Des;
}

std::string BaseItem::GetUpgradeFx() const {
  switch (typeItem) {
    case GameEnum::TileState::Computer: return "Upgrade_bed";
    case GameEnum::TileState::Door: return "Upgrade_door";
    default: return "Upgrade_item";
  }
}

void BaseItem::RemoveUpgradeMarker() {
  if (!m_EnableUpgrade) {
    m_EnableUpgrade.reset();
    return;
  }
  engine::GameObject* marker = m_EnableUpgrade.get();
  // The controller drops the marker from its list before the pool takes it back, so the list does
  // not keep an object that may be spawned again for another item.
  if (auto* gc = GameController::Instance()) gc->RemoveUpgradeMarker(marker);
  if (auto* fx = PoolOf(PoolName::FxPool)) fx->Despawn(&marker->transform());
  m_EnableUpgrade.reset();
}

void BaseItem::CheckEnableUpgrade(int totalCoin, int totalEnergy) {
  if (!isMyHouse || !gameObject()->activeInHierarchy()) return;
  // Having exactly the price is enough: 100 coins pass for a price of 100. Losing any one
  // condition later takes the marker away again.
  if (totalCoin < price || totalEnergy < energy || isMaxLevel || !GetSubRequire()) {
    RemoveUpgradeMarker();
    return;
  }
  // Broadcasts repeat, so an item that already has its marker must not spawn a second.
  if (m_EnableUpgrade) return;
  auto* fx = PoolOf(PoolName::FxPool);
  engine::Transform* marker = fx ? fx->Spawn(GetUpgradeFx(), transform().position(), 0) : nullptr;
  if (!marker) return;
  m_EnableUpgrade = PooledRef(marker);
  auto* gc = GameController::Instance();
  if (gc) gc->AddUpgradeMarker(m_EnableUpgrade);
  // Markers show only while the player lies in bed.
  if (gc && gc->playerMovement && gc->playerMovement->isMove) marker->gameObject()->SetActive(false);
}
