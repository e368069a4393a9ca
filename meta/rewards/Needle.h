#pragma once
#include "engine/core/object.h"

// The wheel's pointer: each peg that passes it flicks it up to `_upAngle`, from where it
// falls back to `_downAngle`. The pegs sit at the slots' borders, so a peg passes
// whenever the wheel's turn crosses one of them.
class Needle : public engine::Component {
 public:
  // The pointer's rectangle: the object whose angle moves.
  engine::Transform* rect = nullptr;
  // The wheel whose pegs touch the pointer, and its number of pegs (one per slot).
  engine::Transform* wheel = nullptr;
  int pegCount = 6;
  // The last peg touched (its index round the wheel); -1 before any.
  int _lastCollider = -1;
  bool _rotationStarted = false;
  bool _returnStarted = false;
  float _upAngle = 45;
  float _downAngle = 0;
  float _timeUp = 4;
  float _timeDown = 6;
  float _offsetUp = 5;
  float _offsetDown = 5;

  void Awake() override;
  void LateUpdate() override;
  // A peg touched the pointer.
  void OnPegContact(int peg);
  void _StartRotation() { _rotationStarted = true; }
  void _Return() { _returnStarted = true; }
  // One step of the pointer's motion over `dt` seconds.
  void Step(float dt);

 private:
  int PegAt(float wheelAngle) const;
};
