/*
 * Implements the room items that earn, heal, guard and stun, each on top of BaseItem. Init
 * prepares a freshly spawned item; where the effect is periodic, UpdateAction counts down and then
 * pays gold or energy into GameController, raises HealDoor or spawns a soldier. The generator and
 * the mines pay out just for the player's house, while the repair station and the army base work
 * for rivals too. Items come from a pool, so Init has to reset what an earlier use left behind.
 */
#include "gameplay/building/Items.h"

#include <string>

#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "foundation/data/AudioManager.h"
#include "gameplay/actors/BaseSoldier.h"
#include "gameplay/actors/BossBase.h"
#include "gameplay/building/AnimUpGold.h"
#include "gameplay/building/HomeCtr.h"
#include "gameplay/building/Tile.h"
#include "gameplay/match/GameController.h"
#include "gameplay/match/MatchRecords.h"
#include "meta/missions/MissionController.h"

namespace {

void SetShown(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

void SetShown(engine::Transform* t, bool on) {
  if (t) t->gameObject()->SetActive(on);
}

// Counts down a one-second income period; true when it rolls over.
bool Tick(float& timeAction) {
  // The timer restarts at 1 and drops the overshoot, so a call pays once at most: with 0.01 left
  // and a 0.03 second frame it reaches -0.02 and goes back to 1.
  timeAction -= engine::Time::deltaTime();
  if (timeAction >= 0) return false;
  timeAction = 1;
  return true;
}

int Energy() {
  auto* gc = GameController::Instance();
  return gc ? gc->diamondTotal : 0;
}

}  // namespace

// ---------------------------------------------------------------- SolarPower

void SolarPower::Awake() {
  BaseItem::Awake();
  if (!anim) anim = gameObject()->GetComponentInChildren<AnimUpGold>();
  if (!spriteRenderer) spriteRenderer = gameObject()->GetComponent<engine::SpriteRenderer>();
}

void SolarPower::Init() {
  BaseItem::Init();
  timeAction = 1;
  if (anim) anim->gameObject()->SetActive(true);
  // Has to run before ShowLevel, whose label adds valueBonus to value.
  SetValueBonus();
  ShowLevel();
  if (!isMyHouse) return;
  if (records::GetInt("check_tut_build_solar") == 0) records::SetInt("check_tut_build_solar", 1);
  // The building hints form a chain: a generator points on to the repair station, and the
  // station's Init points on to the cross. Each hint waits until at least 64 energy is in hand.
  if (records::GetInt("check_tut_build_repair") == 0 && Energy() >= 64)
    if (auto* gc = GameController::Instance()) gc->ShowTut(5);
  MissionController::Count(MissionType::BuildSolarGenerator);
}

void SolarPower::Upgrade() {
  BaseItem::Upgrade();
  SetValueBonus();
  ShowLevel();
}

// Levels up to 1 give 1, level 2 gives 2, and each later level adds 2: level 5 gives 2 + 3 * 2 =
// 8.
int SolarPower::GetValue(int lv) {
  if (lv <= 2) return lv < 1 ? 1 : lv;
  return item_math::Add(2, item_math::Mul(lv - 2, 2));
}

// The price starts at 400 and doubles for each level from 2 up: level 4 costs 400 * 2 * 2 * 2 =
// 3200.
int SolarPower::GetPriceLv(int lv) {
  int p = 400;
  for (int l = 2; l <= lv; ++l) p = item_math::Mul(p, 2);
  return p;
}

void SolarPower::SetValueBonus() {
  auto* gc = GameController::Instance();
  // The generator's skin value is a flat amount per second, unlike the mines, which multiply
  // theirs by value.
  valueBonus = isMyHouse && gc ? static_cast<int>(gc->GetSubValueSkin(GameEnum::TileState::Solar_Generator)) : 0;
}

void SolarPower::ShowLevel() {
  if (anim) anim->SetText("+" + std::to_string(item_math::Add(value, valueBonus)));
  auto* gc = GameController::Instance();
  if (spriteRenderer && gc && gc->dataItem)
    spriteRenderer->sprite = gc->dataItem->GetIcon(static_cast<int>(GameEnum::TileState::Solar_Generator), level - 1);
}

void SolarPower::UpdateAction() {
  if (!isMyHouse || itemState != GameEnum::ItemState::Active) return;
  if (!Tick(timeAction)) return;
  if (auto* gc = GameController::Instance()) gc->AddDiamond(item_math::Add(value, valueBonus));
}

void SolarPower::OnDeactive() {
  BaseItem::OnDeactive();
  if (anim) anim->gameObject()->SetActive(false);
}

// ---------------------------------------------------------------- GoldMine

void GoldMine::Awake() {
  BaseItem::Awake();
  if (!anim) anim = gameObject()->GetComponentInChildren<AnimUpGold>();
}

void GoldMine::Init() {
  BaseItem::Init();
  timeAction = 1;
  SetValueBonus();
  if (anim) anim->SetText("+" + std::to_string(item_math::Add(value, valueBonus)));
}

// The cast drops the fraction: at a rate of 0.5 a mine of value 5 earns 2 extra, and one of value
// 1 earns none.
void GoldMine::SetValueBonus() {
  auto* gc = GameController::Instance();
  // Every mine kind takes the first mine's skin rate.
  valueBonus = isMyHouse && gc ? static_cast<int>(gc->GetSubValueSkin(GameEnum::TileState::ATM_I) * value) : 0;
}

void GoldMine::UpdateAction() {
  if (!isMyHouse || itemState != GameEnum::ItemState::Active) return;
  if (!Tick(timeAction)) return;
  if (auto* gc = GameController::Instance()) gc->AddCoin(item_math::Add(value, valueBonus));
}

// ---------------------------------------------------------------- RepairStation

void RepairStation::Init() {
  BaseItem::Init();
  valueConv = static_cast<float>(value) / 100.0f;
  timeAction = 1;
  SetShown(anim, true);
  if (isMyHouse) {
    if (records::GetInt("check_tut_build_repair") == 0) records::SetInt("check_tut_build_repair", 1);
    if (records::GetInt("check_tut_build_bts") == 0 && Energy() >= 64)
      if (auto* gc = GameController::Instance()) gc->ShowTut(5);
    MissionController::Count(MissionType::BuildRepairStation);
  }
  // A pooled station may still hold listeners from its last use, so they are dropped here. Whoever
  // subscribes must do so after Init, or the subscription is lost.
  HealDoor.Clear();
}

void RepairStation::UpdateAction() {
  if (itemState == GameEnum::ItemState::Deactive) return;
  if (!Tick(timeAction)) return;
  if (HealDoor.HasSubscribers()) HealDoor.Raise(valueConv);
}

void RepairStation::OnDeactive() {
  BaseItem::OnDeactive();
  SetShown(anim, false);
}

// ---------------------------------------------------------------- ArmyBase

void ArmyBase::Init() {
  BaseItem::Init();
  m_TimeGen = 10;
  m_CountSoldier = 0;
  for (int& s : m_ListSoldier) s = -1;
}

void ArmyBase::UpdateAction() {
  // The countdown stands still while the base has its full number of soldiers, so a replacement
  // comes a whole period after ArmyDie lowers the count.
  if (m_CountSoldier >= m_MaxSoldier || itemState != GameEnum::ItemState::Active) return;
  m_TimeGen -= engine::Time::deltaTime();
  if (m_TimeGen >= 0) return;
  m_TimeGen = 10;
  auto* items = PoolOf(PoolName::ItemsPool);
  engine::Transform* soldier = items ? items->Spawn("Soldier_1", transform().position(), 0) : nullptr;
  // Without a soldier template nothing is out, so the base tries again next period.
  if (!soldier) return;
  GenSoldier(soldier);
  m_CountSoldier += 1;
}

void ArmyBase::GenSoldier(engine::Transform* tf) {
  AudioManager::Play("ui_player_pop_in");
  int id = GetIdSoldier();
  if (auto* soldier = tf ? tf->gameObject()->GetComponent<BaseSoldier>() : nullptr) soldier->Initialized(this, id);
}

// A taken slot holds its own index and a free one holds -1. The lowest free slot is handed out,
// and ArmyDie needs that same id to free it again.
int ArmyBase::GetIdSoldier() {
  for (int k = 0; k < 3; ++k) {
    if (m_ListSoldier[k] == -1) {
      m_ListSoldier[k] = k;
      return k;
    }
  }
  return -1;
}

void ArmyBase::ArmyDie(int id) {
  if (id >= 0 && id < 3) m_ListSoldier[id] = -1;
  m_CountSoldier = m_CountSoldier > 0 ? m_CountSoldier - 1 : 0;
}

// ---------------------------------------------------------------- Atm, ReduceSpeed

void Atm::Init() {
  BaseItem::Init();
  SetShown(fx, true);
  if (isMyHouse) MissionController::Count(MissionType::BuildCoinMachine);
}

void Atm::OnDeactive() {
  BaseItem::OnDeactive();
  SetShown(fx, false);
}

void ReduceSpeed::Init() {
  BaseItem::Init();
  auto* gc = GameController::Instance();
  HomeCtr* mine = gc ? gc->MyHome() : nullptr;
  if (mine && mine->tileDoor)
    if (auto* fxPool = PoolOf(PoolName::FxPool)) fxPool->Spawn("FrozenDoor", mine->tileDoor->transform().position(), 0);
}

// ---------------------------------------------------------------- Trap, Cross

void Trap::Init() {
  BaseItem::Init();
  armed_ = true;
  SetShown(handOn, true);
  SetShown(handOut, false);
  if (isMyHouse) MissionController::Count(MissionType::BuildTrap);
}

// Does not look at armed_ itself, so a caller has to ask IsArmed first.
void Trap::StunBoss(BossBase* boss) {
  if (!boss) return;
  boss->StunState();
  AudioManager::Play("Gas_explosion");
  auto* fxPool = PoolOf(PoolName::FxPool);
  if (fxPool) fxPool->Spawn("Trap_action", transform().position(), 0);
  armed_ = false;
  SetShown(handOn, false);
  const engine::Vec3 at = boss->transform().position();
  if (fxPool) fxPool->Spawn("Trap_action", at, 0);
  if (handOut) {
    handOut->setPosition(at);
    handOut->setRotation(38);
    SetShown(handOut, true);
  }
  auto* gc = GameController::Instance();
  if (!gc) return;
  // The trap may be destroyed within the 3 seconds, so the callback holds a Ref and tests it
  // instead of keeping a bare this.
  engine::Ref<Trap> self(this);
  gc->DelayCallBack(3, [self] {
    if (!self) return;
    self->armed_ = true;
    SetShown(self->handOn, true);
    SetShown(self->handOut, false);
  });
}

void Cross::Init() {
  BaseItem::Init();
  if (isMyHouse) MissionController::Count(MissionType::BuildCross);
  if (!isMyHouse || records::GetInt("check_tut_build_bts") != 0) return;
  // Ends the hint chain: RepairStation stops pointing to the cross once this is set, and step 3
  // hides the hand.
  records::SetInt("check_tut_build_bts", 1);
  if (auto* gc = GameController::Instance()) gc->ShowTut(3);
}

void Siren::Init() {
  BaseItem::Init();
  if (isMyHouse) MissionController::Count(MissionType::BuildSiren);
}

void Cross::StunBoss(BossBase* boss) {
  if (!boss) return;
  boss->StunState();
  AudioManager::Play("weapon_bts");
  if (auto* fxPool = PoolOf(PoolName::FxPool)) fxPool->Spawn("fx_CrossStun", transform().position(), 0);
}
