#pragma once
#include <string>
#include <vector>

#include "engine/anim/skeleton.h"
#include "engine/core/math.h"
#include "foundation/framework/BaseUpdate.h"
#include "foundation/framework/anim/AnimationHandle.h"

class BossBase;
class GameController;
class PlayerMovement;

// The weapon of the player's skin: a normal attack fired by itself at the first boss in
// range while the player walks, and an ultimate fired from the HUD's button. Both land
// on the character's animation events ("hit" and "skill").
class BaseSkill : public BaseUpdate {
 public:
  static constexpr float kRange = 4.8f;
  static constexpr float kBlastRadius = 3;

  engine::Ref<BossBase> bossTarget;
  // The match whose bosses it fights: a handle, since the match may end before it.
  engine::Ref<GameController> match;
  std::string nameBullet;
  std::string specialSkill;
  std::string nameSoundAtk;
  int cdTime = 2;
  float timeDown = 0;
  engine::Ref<PlayerMovement> player;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void UpdateAction() override;
  virtual void PlayNormal();
  virtual void PlayUlti();
  virtual void NormalAtk();
  virtual void UltimateSkill();
  virtual void TakeDamageBoss();

  void EventAction(engine::TrackEntry* trackEntry, const engine::EventData& e);

 protected:
  // Turns the player toward the target; true when it then faces right.
  bool FaceTarget();
  float Side() const;
  engine::Vec3 PlayerPos() const;
  engine::Vec3 UltiPoint() const;
  // Every boss within the blast radius of pos takes a tenth of its maximum health.
  void Blast(engine::Vec3 pos, bool push);
  bool TargetValid() const;
  void DamageTarget(int divisor);

 public:
  // From FxPool by name; the pool learns the skill's own names on first use.
  static engine::Transform* SpawnFx(const std::string& name, engine::Vec3 at);
  static bool KnowFx(const std::string& name);

 private:
  void Hook();
  void Unhook();
  engine::Ref<AnimationHandle> hooked_;
  AnimationHandle::EventHandle eventHandle_;
};

// Object templates of the skills, the ally and the soldier (from "data/skills").
namespace skill_assets {
void Register();
}  // namespace skill_assets
