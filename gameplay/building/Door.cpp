/*
 * Keeps a door's health as a fraction from 0 to 1 and changes it through SetHealth, which also
 * scales the bar. BossAtk turns a hit into effects, health loss and a result code, and may start a
 * shield or break the door. Repairs and shields are coroutines whose effect reference doubles as
 * their running flag, so clearing the reference ends them. UpdateAction drives the slow
 * self-healing and the cooldowns that BossAtk reads.
 */
#include "gameplay/building/Door.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_obstacle.h"
#include "foundation/data/MutilLanguage.h"
#include "foundation/data/AudioManager.h"
#include "gameplay/actors/Contact2D.h"
#include "gameplay/actors/MyTween.h"
#include "gameplay/match/GameController.h"
#include "gameplay/match/MatchRecords.h"
#include "gameplay/match/MatchHud.h"

using TileState = GameEnum::TileState;

namespace {

constexpr int kDoorHp[8] = {841, 1681, 3361, 4201, 5251, 6721, 13441, 26881};

bool InGame() {
  auto* gc = GameController::Instance();
  return gc && gc->gameState == GameEnum::GameState::InGame;
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
}

}  // namespace

float Door::Health() const { return health_; }

void Door::SetHealth(float fraction) {
  // Clamping here lets callers add or subtract freely: healing 0.1 at 0.95 stops at 1, and a heavy
  // hit stops at exactly 0.
  health_ = std::clamp(fraction, 0.0f, 1.0f);
  if (fillHealth) {
    engine::Vec3 s = fillHealth->localScale();
    fillHealth->setLocalScale({health_, s.y, s.z});
  }
}

bool Door::ObstaclesOn() const {
  auto* l = leftDoor ? leftDoor->GetComponent<engine::NavMeshObstacle>() : nullptr;
  auto* r = rightDoor ? rightDoor->GetComponent<engine::NavMeshObstacle>() : nullptr;
  // Both leaves must exist and have an enabled obstacle; one missing leaf already gives false.
  return l && r && l->enabled() && r->enabled();
}

void Door::EnableObstacles(bool on) {
  for (auto* leaf : {leftDoor, rightDoor})
    if (auto* o = leaf ? leaf->GetComponent<engine::NavMeshObstacle>() : nullptr) o->setEnabled(on);
}

void Door::ShowIcons() {
  auto* gc = GameController::Instance();
  if (!gc || !gc->dataItem) return;
  std::string icon = gc->dataItem->GetIcon(static_cast<int>(TileState::Door), level - 1);
  if (leftDoor) leftDoor->sprite = icon;
  if (rightDoor) rightDoor->sprite = icon;
}

void Door::Init() {
  level = 1;
  // These level 1 figures repeat what GetValue(1) and GetPriceLv(1) return, so the two places must
  // change together.
  value = 841;
  price = 15;
  energy = 0;
  isMaxLevel = 1 >= MaxLevel();
  itemState = GameEnum::ItemState::Active;
  CheckSubRequire.Clear();
  m_EnableUpgrade.reset();
  broken_ = false;

  EnableCollider(false);
  ShowIcons();
  // Doors go back to a pool, so listeners from the last life are dropped here. Anyone who wants
  // StunBoss or Break must connect after Init.
  StunBoss.Clear();
  Break.Clear();

  SetHealth(1);
  if (fillHealth && fillHealth->parent()) {
    fillHealth->parent()->setPosition(transform().position() + engine::Vec3{0, 0.6f, 0});
    fillHealth->parent()->setRotation(0);
  }

  isCross = false;
  timeActiveTrapAgain = 0;
  isSiren = false;
  timeActiveSirenAgain = 0;
  EnableObstacles(false);
  countBrokenDoor = 0;

  CloseDoor(false, 0);
  RemoveFx(RepairFx);
  RemoveFx(ShieldFx);
}

void Door::CloseDoor(bool isClose, float timeClose) {
  engine::Ref<Door> self(this);
  // The tween may finish after the door is gone, hence the weak reference and the checks on each
  // step.
  auto showBar = [self, isClose] {
    if (self && self->fillHealth && self->fillHealth->parent()) self->fillHealth->parent()->gameObject()->SetActive(isClose);
  };
  // Each leaf slides between 0.5 from the centre when closed and 1.5 when open. Only the left leaf
  // carries the callback, so the bar is switched once; without that leaf it is switched at once.
  if (leftDoor) MyTween::LocalMove(leftDoor->transform(), {isClose ? -0.5f : -1.5f, 0, 0}, timeClose, showBar);
  else showBar();
  if (rightDoor) MyTween::LocalMove(rightDoor->transform(), {isClose ? 0.5f : 1.5f, 0, 0}, timeClose);
}

void Door::Heal(float amount) { SetHealth(health_ + amount); }

// Returns 0 when the door holds, 1 when it breaks and 2 when the boss should back off. The steps
// run in order: a shielded hit returns before any damage, but can still sound and set off the
// cross.
int Door::BossAtk(BossBase* boss, int damage) {
  auto* gc = GameController::Instance();
  const bool inGame = InGame();
  // 1. hit sound, at most once a second
  if (timePlayAtk <= 0) {
    timePlayAtk = 1;
    if (inGame) AudioManager::Play("enemy_attack_door");
  }
  // 2. a cross may stun the boss
  if (isCross && timeActiveTrapAgain <= 0 && engine::Random::Range(0, 2) == 0) {
    StunBoss.Raise(boss);
    timeActiveTrapAgain = 35;
  }
  auto* fx = PoolOf(PoolName::FxPool);
  // 3. a shield takes the hit
  if (IsShielded()) {
    // The exact comparison works because timePlayAtk equals 1 only when this same call has just
    // set it, so the metal sound shares the once-a-second limit.
    if (inGame && timePlayAtk == 1) AudioManager::Play("hit_on_metal");
    if (fx) fx->Spawn("slash_door", transform().position(), 0);
    return 0;
  }
  // 4. damage
  static const std::string kHitFx[3] = {"FX_hitDoor1", "FX_hitDoor2", "FX_hitDoor3"};
  const std::string& hitFx = kHitFx[engine::Random::Range(1, 4) - 1];
  if (fx) fx->Spawn(hitFx, transform().position(), 0);
  // Damage is a share of the full hit points: 210 against 841 takes about a quarter of the bar.
  // The floor of 1 prevents a division by zero.
  SetHealth(health_ - static_cast<float>(damage) / static_cast<float>(std::max(1, HitPoints())));
  // 5. a siren shields a low door
  if (isSiren && timeActiveSirenAgain <= 0 && health_ < 0.3f) {
    timeActiveSirenAgain = 50;
    if (inGame) AudioManager::Play("Alert_warning");
    OnShield(3);
  }
  // 6. booster hints for the player's door
  if (isMyHouse) {
    // The repair hint has priority: the shield hint is considered only once check_tut_repair is 1,
    // and then only past the first normal level.
    if (records::GetInt("check_tut_repair") == 1) {
      if (records::GetInt("check_tut_shield") == 0 && health_ < 0.3f && records::GetLevel(Level_type::Normal) > 1)
        MatchHud::Get().TutBooster(2);
    } else if (health_ < 0.6f) {
      MatchHud::Get().TutBooster(1);
    }
  }
  // 7. emptied: the player's door, or a rival's door in PK, holds three emptyings;
  // every other door breaks at once.
  if (health_ <= 0) {
    const bool pk = gc && gc->gameMode == GameEnum::GameMode::PKMode;
    // Counts 0, 1 and 2 pass, so three emptyings are held and the fourth falls through to OnBreak.
    // Outside a running match the door breaks at the first one.
    if (countBrokenDoor <= 2 && inGame && (isMyHouse || pk)) {
      countBrokenDoor += 1;
      if (isMyHouse) {
        if (gc) gc->SetNullItemBonus();
        MatchHud::Get().HideCurrentPopup();
        MatchHud::Get().ShowRepairDoorPopup();
        if (gc) gc->SetNullCurrSelect();
      } else {
        // The upgrade refills the rival's health, and the shield then covers it for ten seconds.
        Upgrade();
        OnShield(10);
      }
      return 0;
    }
    OnBreak();
    return 1;
  }
  // 8. on the very first level the boss backs off a nearly empty player's door
  if (health_ < 0.25f && isMyHouse && records::GetLevel(Level_type::Normal) == 1) return 2;
  return 0;
}

void Door::RemoveFx(PooledRef& ref) {
  if (engine::GameObject* go = ref.get())
    if (auto* fx = PoolOf(PoolName::FxPool)) fx->Despawn(&go->transform());
  // Emptying the reference is also the stop signal: the repair and shield routines check it after
  // each frame and quit.
  ref.reset();
}

void Door::OnRepair() {
  if (IsRepairing() || !isActiveAndEnabled()) return;
  if (auto* fx = PoolOf(PoolName::FxPool)) RepairFx = PooledRef(fx->Spawn("RepairDoor", transform().position(), 0));
  // Without an effect there would be no running flag, so no repair starts.
  if (!RepairFx) return;
  StartCoroutine(RepairRoutine());
}

engine::Task Door::RepairRoutine() {
  // Heals a tenth every 0.8 seconds for at most 8 seconds, so one repair restores roughly nine
  // tenths of the bar besides the door's own healing. It ends early at full health.
  float timeLeft = 8;
  float healTimer = 0.8f;
  for (;;) {
    co_await engine::NextFrame();
    if (!RepairFx) co_return;
    float dt = engine::Time::deltaTime();
    timeLeft -= dt;
    if (timeLeft <= 0) {
      RemoveFx(RepairFx);
      co_return;
    }
    healTimer -= dt;
    if (healTimer < 0) {
      healTimer = 0.8f;
      Heal(0.1f);
    }
    if (health_ >= 1) {
      RemoveFx(RepairFx);
      co_return;
    }
  }
}

void Door::OnShield(float timeShield) {
  if (IsShielded() || !isActiveAndEnabled()) return;
  if (auto* fx = PoolOf(PoolName::FxPool)) ShieldFx = PooledRef(fx->Spawn("ShieldDoor", transform().position(), 0));
  if (!ShieldFx) return;
  StartCoroutine(ShieldRoutine(timeShield));
}

engine::Task Door::ShieldRoutine(float timeShield) {
  float left = timeShield;
  while (left > 0) {
    co_await engine::NextFrame();
    if (!ShieldFx) co_return;
    left -= engine::Time::deltaTime();
  }
  RemoveFx(ShieldFx);
}

void Door::UpdateAction() {
  float dt = engine::Time::deltaTime();
  timeAutoHeal -= dt;
  if (timeAutoHeal <= 0) {
    timeAutoHeal = 1;
    // One hundredth a second means an untouched door needs about 100 seconds to fill from empty.
    Heal(0.01f);
  }
  if (isCross && timeActiveTrapAgain > 0) timeActiveTrapAgain -= dt;
  if (isSiren && timeActiveSirenAgain > 0) timeActiveSirenAgain -= dt;
  if (timePlayAtk > 0) timePlayAtk -= dt;
}

void Door::SetIsMyHouse(bool isMine) {
  isMyHouse = isMine;
  // The bonus depends on who owns the room, so a change of owner must work it out again.
  SetValueBonus();
}

void Door::Upgrade() {
  BaseItem::Upgrade();
  ShowIcons();
  SetHealth(1);
  if (isMyHouse && level == 2 && records::GetInt("check_done_tut") == 0)
    if (auto* gc = GameController::Instance()) gc->ShowTut(2);
}

void Door::CreateDes() {
  std::string text = MutilLanguage::getStringWithKey("Door");
  int shown = isMaxLevel ? GetValue(level) : GetValue(level + 1);
  ReplaceAll(text, "value_1", std::to_string(item_math::Add(shown, valueBonus)));
  m_Des = text;
}

int Door::GetValue(int lv) {
  if (lv >= 1 && lv <= 8) return kDoorHp[lv - 1];
  if (lv < 1) return kDoorHp[0];
  // Past the table each level doubles the current value less one, so level 9 gives 2 * 26881 - 1 =
  // 53761. This holds only when value is that of the level before.
  return std::max(kDoorHp[0], item_math::Add(item_math::Mul(value, 2), -1));
}

int Door::GetPriceLv(int lv) { return lv <= 1 ? 15 : item_math::Mul(price, 2); }

int Door::GetEnergyLv(int lv) {
  if (lv < 6) return 0;
  if (lv == 6) return 16;
  return item_math::Mul(energy, 2);
}

void Door::SetValueBonus() {
  auto* gc = GameController::Instance();
  if (!isMyHouse || !gc) {
    valueBonus = 0;
    return;
  }
  float rate = gc->GetSubValueSkin(TileState::Door) + (records::UpgradeButtonState(1) ? 0.1f : 0.0f);
  // The upgrade button adds 0.1 to the skin's rate. With no skin bonus, a door of 841 gains 84,
  // the fraction being dropped.
  valueBonus = static_cast<int>(rate * static_cast<float>(value));
}

void Door::OnDeactive() {
  BaseItem::OnDeactive();
  if (auto* items = PoolOf(PoolName::ItemsPool)) items->Despawn(&transform());
}

void Door::OnBreak() {
  BaseItem::OnBreak();
  // The room clears the tile after the boss broke the door, which runs this again:
  // the break is told once.
  if (!broken_) {
    broken_ = true;
    if (Break.HasSubscribers()) Break.Raise();
  }
  // Both effects go on every run, which also stops a repair or shield still under way on the
  // broken door.
  RemoveFx(RepairFx);
  RemoveFx(ShieldFx);
}
