/*
 * Moves the match camera from one of three sources, tested in this order in LateUpdate: a spring
 * that follows m_Target, a tween started by SetTarget, or the player's fingers. Following shuts
 * out the other two, and a running tween shuts out the fingers until it completes. Dragging and
 * the glide after it share PanStep, which keeps the rig within its bounds. The shake runs beside
 * all this as a coroutine and writes the camera's local position, while the other motions write
 * the rig's own transform.
 */
#include "gameplay/actors/CameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "gameplay/match/GameController.h"
#include "gameplay/match/MatchRecords.h"

namespace {

// Critically damped spring toward a target (the classic game-maths form).
engine::Vec3 SmoothDamp(engine::Vec3 current, engine::Vec3 target, engine::Vec3& velocity, float smoothTime,
                        float dt) {
  // Keeps the division below from meeting zero.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const engine::Vec3 change = current - target;
  const engine::Vec3 temp = (velocity + change * omega) * dt;
  // The caller's velocity is updated in place and must be kept between frames, or each step would
  // start from rest again.
  velocity = (velocity - temp * omega) * exp;
  engine::Vec3 out = target + (change + temp) * exp;
  // No overshoot past the target.
  const engine::Vec3 toTarget = target - current;
  const engine::Vec3 toOut = out - target;
  // A positive dot product means the new point lies beyond the target. The point is then set on
  // the target, which makes the velocity zero too.
  if (toTarget.x * toOut.x + toTarget.y * toOut.y + toTarget.z * toOut.z > 0) {
    out = target;
    velocity = (out - target) * (1.0f / std::max(dt, 1e-6f));
  }
  return out;
}

}  // namespace

void CameraController::Start() {
  if (!mainCam) mainCam = engine::Camera::main();
  isFirstGame = records::GetLevel(Level_type::Normal) < 2;
}

void CameraController::OnDestroy() { tween.Kill(); }

engine::Vec3 CameraController::PointerWorld() const {
  if (!mainCam) return transform().position();
  return mainCam->ScreenToWorldPoint(engine::Input::mousePosition());
}

// Glides to a point in 0.3 s. Ignored while following the player, so a caller that must be heard
// clears isFollowpPayer first, as ViewBossDead does.
void CameraController::SetTarget(engine::Vec3 posTarget) {
  if (isFollowpPayer) return;
  isSetTarget = true;
  // Two tweens on one transform would pull it both ways, so a running one ends before the next
  // starts.
  tween.Kill();
  engine::Ref<CameraController> self(this);
  tween = engine::Tweens::Move(transform(), posTarget + m_Offset, 0.3f)
              .SetEase(engine::Ease::Linear)
              .SetTarget(this)
              .OnComplete([self] {
                if (!self) return;
                self->touchStart = self->transform().position();
                self->isSetTarget = false;
              });
}

void CameraController::ViewBossDead(engine::Vec3 posTarget) {
  isFollowpPayer = false;
  SetTarget(posTarget);
}

void CameraController::ChangeCamDrag() {
  isFollowpPayer = false;
  touchStart = PointerWorld();
}

void CameraController::zoom(float increment) {
  if (!mainCam) return;
  // A positive increment shrinks the view and so zooms in.
  mainCam->orthographicSize = std::clamp(mainCam->orthographicSize - increment, kMinSize, kMaxSize);
}

void CameraController::PanStep(float rate, float dt) {
  engine::Vec3 p = transform().position();
  engine::Vec3 want = p + direction;
  // The wanted point is clamped, not the result, so a rig outside the bounds eases back in instead
  // of jumping.
  want = {std::clamp(want.x, kMinX, kMaxX), std::clamp(want.y, kMinY, kMaxY), 0};
  transform().setPosition(engine::Vec3::Lerp(p, want, std::clamp(dt * rate, 0.0f, 1.0f)));
}

void CameraController::LateUpdate() {
  auto* gc = GameController::Instance();
  if (!gc || gc->gameState != GameEnum::GameState::InGame) return;
  const float dt = engine::Time::deltaTime();
  if (isFollowpPayer) {
    if (m_Target)
      transform().setPosition(SmoothDamp(transform().position(), m_Target->position() + m_Offset, m_Velocity, 0.3f, dt));
    return;
  }
  if (isSetTarget) return;

  const int touches = engine::Input::touchCount();
  if (touches >= 2) {
    const engine::Touch a = engine::Input::GetTouch(0), b = engine::Input::GetTouch(1);
    const float now = (a.position - b.position).Length();
    const float before = ((a.position - a.deltaPosition) - (b.position - b.deltaPosition)).Length();
    // Fingers spreading from 100 to 150 pixels in one frame give 1, taking the size from 12 to 11.
    zoom((now - before) * 0.02f);
  } else if (mainCam && mainCam->orthographicSize > kMinSize) {
    // Without a pinch the view closes in again by 2 a frame: 15, 13, 11, 9.
    zoom(2);
  }
  // A drag starts where the finger went down: with a mouse for the finger the touch
  // count never changes, so the press itself anchors it.
  if (touches != countTouch || engine::Input::GetMouseButtonDown(0)) {
    touchStart = PointerWorld();
    countTouch = touches;
  }
  if (touches >= 2) {
    // A pinch zooms and pans nothing: its pointer is one of two fingers (in the window,
    // a point far off the screen), and following it would fling the view to a bound.
    direction = {};
    damping = 0;
  } else if (engine::Input::GetMouseButton(0)) {
    if (gc->isShowPopup) return;
    // The pointer's world position moves along with the camera, so this difference shrinks as the
    // rig catches up and the grabbed point stays under the finger.
    direction = touchStart - PointerWorld();
    PanStep(50, dt);
    damping = 1;
  } else if (damping > 0) {
    PanStep(30, dt);
    // After release the glide fades within two seconds, and sooner in effect, since direction is
    // multiplied by the falling factor on every frame.
    damping -= dt * 0.5f;
    direction = direction * damping;
  }
}

void CameraController::CameraShake() {
  if (!mainCam || !isActiveAndEnabled()) return;
  // A stopped shake never reaches its own return to rest; the one started here does that for both.
  if (shake_) StopCoroutine(shake_);
  shake_ = StartCoroutine(Shake(0.5f, 0.3f));
}

engine::Task CameraController::Shake(float duration, float magnitude) {
  engine::Ref<engine::Camera> cam(mainCam);
  float elapsed = 0;
  // The camera is held by a reference and tested after each wait, as it may be destroyed while the
  // shake runs.
  while (elapsed < duration && cam) {
    cam->transform().setLocalPosition(
        {engine::Random::Range(-1.0f, 1.0f) * magnitude, engine::Random::Range(-1.0f, 1.0f) * magnitude, kRestDepth});
    co_await engine::NextFrame();
    elapsed += engine::Time::deltaTime();
  }
  if (cam) cam->transform().setLocalPosition({0, 0, kRestDepth});
}
