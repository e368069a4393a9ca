#pragma once
#include "engine/core/object.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"

// The blinking marker on the player's empty build slots.
class BuildEnable : public engine::Component {
 public:
  static constexpr float kStartAlpha = 70.0f / 255.0f;
  static constexpr float kLowAlpha = 0.05f;
  static constexpr float kHalfPeriod = 2;

  engine::SpriteRenderer* image = nullptr;
  engine::Tween tween;

  void OnEnable() override;
  void OnDisable() override;
  void DoAnim();
};

// The bobbing arrow over an item the player can afford to upgrade.
class UpgradeEnable : public engine::Component {
 public:
  static constexpr float kTopY = 0.35f;
  static constexpr float kHalfPeriod = 2.5f;

  engine::Transform* arrow = nullptr;
  engine::Tween tween;

  void OnEnable() override;
  void OnDisable() override;
  void DoAnim();
};

// The hint arrows of a map: the first character to walk over one removes it.
class TutArrow : public engine::Component {
 public:
  void OnEnable() override {}
};

class TutArrowCollider : public engine::Component, public engine::TriggerListener2D {
 public:
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};
