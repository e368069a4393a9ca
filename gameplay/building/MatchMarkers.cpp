/*
 * Loops the fade of the build marker and the bobbing of the upgrade arrow for as long as they are
 * enabled, and hides a hint arrow when a player or bot touches it.
 */
#include "gameplay/building/MatchMarkers.h"

void BuildEnable::OnEnable() {
  engine::Component::OnEnable();
  DoAnim();
}

void BuildEnable::OnDisable() {
  tween.Kill();
  engine::Component::OnDisable();
}

void BuildEnable::DoAnim() {
  tween.Kill();
  if (!image) return;
  // The fade runs from about 0.27 down to 0.05 and back, 2 seconds each way, so the starting alpha
  // must be set before the tween is made.
  image->color = {1, 1, 1, kStartAlpha};
  engine::SpriteRenderer* img = image;
  tween = engine::Tweens::To([img] { return img->color.a; }, [img](float a) { img->color.a = a; }, kLowAlpha,
                             kHalfPeriod)
              .SetLoops(-1, engine::LoopType::Yoyo)
              .SetTarget(gameObject());
}

void UpgradeEnable::OnEnable() {
  engine::Component::OnEnable();
  DoAnim();
}

void UpgradeEnable::OnDisable() {
  tween.Kill();
  engine::Component::OnDisable();
}

void UpgradeEnable::DoAnim() {
  tween.Kill();
  if (!arrow) return;
  tween = engine::Tweens::LocalMoveY(*arrow, kTopY, kHalfPeriod).SetLoops(-1, engine::LoopType::Yoyo);
}

void TutArrowCollider::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!other) return;
  engine::GameObject* go = other->gameObject();
  if (go->CompareTag("Player") || go->CompareTag("Bot")) gameObject()->SetActive(false);
}
