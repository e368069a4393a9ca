#pragma once
#include "engine/camera/camera.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/tween/tween.h"

// The match camera rig: follows the player while it walks, pans and pinch-zooms while
// it lies in bed, pans to points of interest and shakes for blasts.
class CameraController : public engine::Component {
 public:
  static constexpr float kRestDepth = -72.84f;
  static constexpr float kMinSize = 9, kMaxSize = 15;
  static constexpr float kMinX = -55, kMaxX = 0, kMinY = 20, kMaxY = 82;

  engine::Transform* m_Target = nullptr;
  bool isSetTarget = false;
  engine::Vec3 m_Offset{};
  engine::Vec3 m_Velocity{};
  bool isFollowpPayer = true;
  engine::Camera* mainCam = nullptr;
  engine::Tween tween;
  bool isFirstGame = false;
  engine::Vec3 touchStart{};
  int countTouch = 0;
  engine::Vec3 direction{};
  float damping = 0;

  void Start() override;
  void OnDestroy() override;
  void LateUpdate() override;

  void SetTarget(engine::Vec3 posTarget);
  void ViewBossDead(engine::Vec3 posTarget);
  void ChangeCamDrag();
  void SetFollowPlayer(bool on) { isFollowpPayer = on; }
  void CameraShake();
  void zoom(float increment);

 private:
  engine::Vec3 PointerWorld() const;
  void PanStep(float rate, float dt);
  engine::Task Shake(float duration, float magnitude);
  engine::TaskHandle shake_;
};
