#pragma once
#include "engine/camera/camera.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

// The match camera as far as the match needs it now: follow the player, pan to a
// point, drag mode. The full rig comes with the camera work.
class CameraController : public engine::Component {
 public:
  engine::Transform* m_Target = nullptr;
  bool isSetTarget = false;
  engine::Vec3 m_Offset{};
  bool isFollowpPayer = true;
  engine::Camera* mainCam = nullptr;
  bool isFirstGame = false;
  int shakes = 0;

  void SetTarget(engine::Vec3 posTarget);
  void ViewBossDead(engine::Vec3 posTarget);
  void ChangeCamDrag() { isFollowpPayer = false; }
  void SetFollowPlayer(bool on) { isFollowpPayer = on; }
  void CameraShake() { ++shakes; }
  void LateUpdate() override;
};
