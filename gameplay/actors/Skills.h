/*
 * Declares the six skills as overrides of BaseSkill, which keeps the shared steps and the values
 * copied in from the data.
 */
#pragma once
#include "gameplay/actors/BaseSkill.h"

class Skill1 : public BaseSkill {
 public:
  void PlayNormal() override;
  void NormalAtk() override;
  void UltimateSkill() override;
  /* Runs when the ultimate lands, with the landing point. */
  void TakeDamage(engine::Vec3 pos);
};

class Skill2 : public BaseSkill {
 public:
  void NormalAtk() override;
  void UltimateSkill() override;
  void TakeDamage(engine::Vec3 pos);
};

class Skill3 : public BaseSkill {
 public:
  void NormalAtk() override;
  void UltimateSkill() override;
  /* Called for a normal hit, in place of the base version. */
  void TakeDamageBoss() override;
  void TakeDamage(engine::Vec3 pos);
};

class Skill4 : public BaseSkill {
 public:
  void NormalAtk() override;
  void UltimateSkill() override;
  void TakeDamageBoss() override;
};

/* Normal attacks stay with BaseSkill. */
class Skill5 : public BaseSkill {
 public:
  void UltimateSkill() override;
};

class Skill6 : public BaseSkill {
 public:
  void UltimateSkill() override;
  void TakeDamage(engine::Vec3 pos);
};
