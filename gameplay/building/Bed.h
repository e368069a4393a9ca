/*
 * Declares a room item with two ways in: collider contact arrives through OnTriggerEnter2D, while
 * levels, prices and requirements go through the BaseItem overrides.
 */
#pragma once
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "gameplay/building/AnimUpGold.h"
#include "gameplay/building/BaseItem.h"


// The room's bed: the first character to reach a free bed claims the room; the
// player's bed then pays gold every second.
class Bed : public BaseItem, public engine::TriggerListener2D {
 public:
  engine::SpriteRenderer* spriteRenderer = nullptr;
  AnimUpGold* anim = nullptr;
  engine::BoxCollider2D* boxCollider = nullptr;
  int id = 0;
  float timeAction = 0;
  // Starts true, so GetSubRequire reports the requirement as met until something clears the flag.
  bool doneSubRequire = true;
  int lv_SubRequire = 0;

  void Awake() override;
  // HomeCtr::Initialize calls this once its tiles are set up; StartBuild comes later, when the
  // room closes.
  void Initialize(int roomId);
  void StartBuild(bool isPlayer);
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void EnableCollider(bool on);
  int GetLvSubItem() const;

  void UpdateAction() override;
  void SetIsMyHouse(bool isMine) override;
  void Upgrade() override;
  void CreateDes() override;
  int GetValue(int lv) override;
  int GetPriceLv(int lv) override;
  int GetEnergyLv(int lv) override;
  bool GetSubRequire() override { return doneSubRequire; }
  void SetSubRequire(GameEnum::TileState typeCheck, int lv) override;
  void SetValueBonus() override;
  void OnDeactive() override;

 private:
  void ShowLabel();
};
