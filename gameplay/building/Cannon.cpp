/*
 * Runs a gun from target search to hit: UpdateAction picks a boss, counts down and calls Fire,
 * whose bullet carries the damage fixed at launch. Init and Upgrade both rebuild what hangs on the
 * level: the model shown, the bonus and the bullet name. The room tunes the gun from outside,
 * through its firing interval, money flag, compass range and the solar level passed to
 * SetSubRequire. A stun sets itemState to Deactive, which halts UpdateAction until StunRoutine
 * sets it back.
 */
#include "gameplay/building/Cannon.h"

#include <cmath>
#include <cstdio>

#include "engine/core/time.h"
#include "foundation/data/MutilLanguage.h"
#include "gameplay/actors/BossBase.h"
#include "gameplay/actors/MyTween.h"
#include "gameplay/building/AnimUpGold.h"
#include "gameplay/building/HomeCtr.h"
#include "gameplay/match/GameController.h"
#include "gameplay/match/MatchRecords.h"
#include "meta/missions/MissionController.h"

namespace {

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains the pattern is not
  // replaced again. The pattern must not be empty, or the loop would never end.
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
}

// A boss still counts as the target it was while this spawn of it is live and shown.
bool StillThere(const PooledRef& ref) {
  engine::GameObject* go = ref.get();
  return go && go->activeInHierarchy();
}

}  // namespace

void Cannon::Init() {
  // The base goes first, because the model, bonus and bullet name below are worked out from level
  // and value.
  BaseItem::Init();
  SetGunLevel();
  doneSubRequire = true;
  lv_SubRequire = 0;
  isActiveMoney = false;
  m_RangeAtk = 4.8f;
  isCompass = false;
  SetValueBonus();
  nameBullet = SetNameBullet(level);
  auto* gc = GameController::Instance();
  if (isMyHouse && gc) {
    if (records::GetInt("check_tut_build_solar") == 0 && gc->coinTotal >= 200) gc->ShowTut(5);
  }
  m_TimeShotConst = 1;
  // Each life of a pooled gun starts its own countdown: its first shot never depends
  // on how an earlier life ended.
  m_TimeShot = 0;
  isBillionaire = isMyHouse && gc && gc->currSkin == 7;
  if (isMyHouse) MissionController::Count(MissionType::BuildGun);
}

// Levels 5 and 6 need solar level 1, 7 and 8 need 2, and from 9 on the need is lv - 6, so level 9
// needs 3.
int Cannon::SolarNeed(int lv) {
  if (lv < 5) return 0;
  if (lv <= 6) return 1;
  if (lv <= 8) return 2;
  return lv - 6;
}

int Cannon::GetLvSubItem() const { return SolarNeed(level); }

void Cannon::SetSubRequire(GameEnum::TileState typeCheck, int lv) {
  if (typeCheck != GameEnum::TileState::Solar_Generator) return;
  doneSubRequire = lv >= GetLvSubItem();
  lv_SubRequire = lv;
}

// Above level 1 the result is twice the current value, whatever lv is, so it is right only for the
// next level: 70 at level 1, then 140, then 280.
int Cannon::GetValue(int lv) { return lv <= 1 ? 70 : item_math::Mul(value, 2); }

int Cannon::GetPriceLv(int lv) {
  // The first four prices are fixed; later ones double the current price, so level 5 costs 560
  // when price still holds the 280 of level 4.
  switch (lv) {
    case 1: return 18;
    case 2: return 35;
    case 3: return 69;
    case 4: return 280;
    default: return lv < 1 ? 18 : item_math::Mul(price, 2);
  }
}

int Cannon::GetEnergyLv(int lv) {
  if (lv < 6) return 0;
  if (lv == 6) return 32;
  return item_math::Mul(energy, 2);
}

void Cannon::SetValueBonus() {
  auto* gc = GameController::Instance();
  // The skin's rate is a fraction of the damage and the cast drops the remainder: a rate of 0.25
  // on 70 gives 17. It must be worked out again whenever value changes.
  valueBonus = isMyHouse && gc ? static_cast<int>(gc->GetSubValueSkin(GameEnum::TileState::Gun) * static_cast<float>(value)) : 0;
}

void Cannon::Upgrade() {
  const bool wasMax = isMaxLevel;
  BaseItem::Upgrade();
  // The range grows with each attempt, even one the solar gate refused; at the top
  // level nothing changes any more.
  if (!wasMax) m_RangeAtk = level == 1 ? 4.8f : m_RangeAtk + 0.2f;
  SetGunLevel();
  // The need depends on the level, so the last solar level heard is checked again. Going from 6 to
  // 7 raises the need from 1 to 2.
  if (isMyHouse) doneSubRequire = lv_SubRequire >= GetLvSubItem();
  SetValueBonus();
  nameBullet = SetNameBullet(level);
}

void Cannon::CreateDes() {
  std::string text = MutilLanguage::getStringWithKey("GunDamage");
  ReplaceAll(text, "value_1", std::to_string(item_math::Add(GetValue(level + 1), valueBonus)));
  std::string range = MutilLanguage::getStringWithKey("GunAttackRange");
  char buf[32];
  // Seven significant digits hide float noise and trailing zeros, so 4.8 plus the 0.2 step prints
  // as 5.
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(m_RangeAtk + 0.2f));
  ReplaceAll(range, "value_1", buf);
  text += "\n" + range;
  if (level >= 5 && lv_SubRequire < GetLvSubItem()) {
    std::string need = MutilLanguage::getStringWithKey("RequireSolarLevel");
    ReplaceAll(need, "level_value", std::to_string(GetLvSubItem()));
    text += "\n<color=#23F12B>" + need + "</color>";
  }
  m_Des = text;
}

std::string Cannon::SetNameBullet(int lv) {
  if (lv >= 1 && lv <= 13) return "B_lv" + std::to_string(lv);
  return "B_lv13";
}

void Cannon::SetGunLevel() {
  if (listTf.empty()) {
    m_Barrel = nullptr;
    m_ShotPoint = &transform();
    return;
  }
  // Level 1 shows model 0, and levels past the end stay on the last one: with four models, level 9
  // gives min(8, 3) = 3.
  const size_t shown = std::min(static_cast<size_t>(std::max(level - 1, 0)), listTf.size() - 1);
  engine::Transform* oldBarrel = m_Barrel;
  for (size_t k = 0; k < listTf.size(); ++k)
    if (listTf[k]) listTf[k]->gameObject()->SetActive(k == shown);
  engine::Transform* model = listTf[shown];
  if (!model || model->childCount() == 0) {
    m_Barrel = nullptr;
    m_ShotPoint = model ? model : &transform();
    return;
  }
  m_Barrel = model->GetChild(0);
  // The new model takes over the old barrel's angle, so an upgrade does not make the gun snap to
  // another direction.
  if (oldBarrel && oldBarrel != m_Barrel) m_Barrel->setLocalRotation(oldBarrel->localRotation());
  // The muzzle is the barrel's first child, else the model's second child, else the barrel itself.
  if (m_Barrel->childCount() > 0) m_ShotPoint = m_Barrel->GetChild(0);
  else m_ShotPoint = model->childCount() > 1 ? model->GetChild(1) : m_Barrel;
}

void Cannon::ActiveCompass(bool on) {
  // Repeated calls with the same state must do nothing, or a second compass would add 1.2 again
  // and the range would drift.
  if (on == isCompass) return;
  isCompass = on;
  m_RangeAtk += on ? 1.2f : -1.2f;
}

void Cannon::UpdateAction() {
  if (itemState != GameEnum::ItemState::Active) return;
  auto* gc = GameController::Instance();
  if (!gc || gc->gameState == GameEnum::GameState::Win) return;
  const engine::Vec2 me = transform().position().xy();
  const float range2 = m_RangeAtk * m_RangeAtk;
  BossBase* target = nullptr;
  for (const auto& ref : gc->listBoss) {
    BossBase* b = ref.get();
    if (!b || !b->gameObject()->activeInHierarchy()) continue;
    engine::Vec2 d = b->transform().position().xy() - me;
    // Squared distances are compared, which saves a square root. The first match in listBoss order
    // wins, not the nearest boss.
    if (d.x * d.x + d.y * d.y <= range2) {
      target = b;
      break;
    }
  }
  if (!target) return;
  bossTarget = target;
  m_PosTarget = target->transform().position() + engine::Vec3{0, 1.2f, 0};
  if (m_Barrel) {
    engine::Vec3 b = m_Barrel->position();
    m_Barrel->setRotation(offset + std::atan2(m_PosTarget.y - b.y, m_PosTarget.x - b.x) * engine::kRad2Deg);
  }
  // The countdown runs only while a boss is in range, and m_TimeShot starts at 0, so a new gun
  // fires on its first update with a target once time has advanced.
  m_TimeShot -= engine::Time::deltaTime();
  if (m_TimeShot < 0) {
    m_TimeShot = m_TimeShotConst;
    Fire(target);
  }
}

void Cannon::Fire(BossBase* target) {
  SpawnPool* fx = PoolOf(PoolName::FxPool);
  if (!fx) return;
  if (isActiveMoney) {
    int amount = level;
    // The cast rounds down: at level 3 the payout is 4, not 4.5. Other rooms show their plain
    // level on the label and add no coins.
    if (isMyHouse && isBillionaire) amount = static_cast<int>(static_cast<float>(level) * 1.5f);
    if (engine::Transform* up = fx->Spawn("MoneyUp_Fx", transform().position(), 0))
      if (auto* label = up->gameObject()->GetComponent<AnimUpGold>()) label->SetText("+" + std::to_string(isMyHouse ? amount : level));
    if (isMyHouse)
      if (auto* gc = GameController::Instance()) gc->AddCoin(amount);
  }
  engine::Vec3 from = m_ShotPoint ? m_ShotPoint->position() : transform().position();
  engine::Transform* bullet = fx->Spawn(nameBullet, from, 0);
  if (!bullet) return;
  // The bullet hits the boss it was fired at, with the damage of the moment it left,
  // and nothing once that boss has gone back to its pool.
  PooledRef aimed(&target->transform());
  const int damage = item_math::Add(value, valueBonus);
  MyTween::BulletMove(bullet, &target->transform(), kBulletSpeed, "ArrowAtk", [aimed, damage] {
    if (!StillThere(aimed)) return;
    if (auto* boss = aimed.get()->GetComponent<BossBase>()) boss->TakeDamage(damage);
  });
}

void Cannon::TakeDamageBoss() {
  if (bossTarget && bossTarget->gameObject()->activeInHierarchy()) bossTarget->TakeDamage(item_math::Add(value, valueBonus));
}

void Cannon::X2GunSpeed() {
  if (!isMyHouse || !gameObject()->activeInHierarchy()) return;
  m_TimeShotConst = 0.5f;
  if (SpawnPool* fx = PoolOf(PoolName::FxPool)) fx->Spawn("X2SpeedGun", transform().position(), 0);
  auto* gc = GameController::Instance();
  if (!gc) return;
  engine::Ref<Cannon> self(this);
  gc->DelayCallBack(5, [self] {
    if (!self) return;
    HomeCtr* room = self->linkedRoom.get();
    // The interval is worked out from the room's present bottle count, since bottles may have come
    // or gone during the five seconds.
    self->m_TimeShotConst = room && room->countHolyWater > 0 ? 0.75f : 1.0f;
  });
}

void Cannon::OnStun(const std::string& nameFx) {
  if (SpawnPool* fx = PoolOf(PoolName::FxPool))
    if (engine::Transform* t = fx->Spawn(nameFx, transform().position(), 0)) t->setLocalScale({2, 2, 2});
  itemState = GameEnum::ItemState::Deactive;
  // A new stun replaces the pending recovery, so stuns at 0 s and 1.5 s end at 3.5 s rather than
  // at 2 s.
  if (stun_) engine::Tasks::Stop(stun_);
  if (isActiveAndEnabled()) stun_ = StartCoroutine(StunRoutine());
}

void Cannon::OnDeactive() {
  // Switched off with its room: a pending stun recovery must not wake it again.
  if (stun_) engine::Tasks::Stop(stun_);
  stun_.reset();
  BaseItem::OnDeactive();
}

engine::Task Cannon::StunRoutine() {
  co_await engine::WaitSeconds(2);
  itemState = GameEnum::ItemState::Active;
}
