/*
 * Swings the wheel's pointer as pegs pass under it. Each LateUpdate turns the wheel's angle into a
 * peg index, treats a changed index as a contact, then advances the motion by one step. A contact
 * starts the rise, reaching the top starts the fall, and reaching the bottom clears both flags.
 */
#include "meta/rewards/Needle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

void Needle::Awake() {
  if (!rect) rect = &transform();
}

int Needle::PegAt(float wheelAngle) const {
  const float step = 360.0f / static_cast<float>(std::max(pegCount, 1));
  // Pegs sit half a slot from each slot's centre; the pointer is over slot 0 at angle 0.
  const auto sector = static_cast<int>(std::floor((wheelAngle + step / 2) / step));
  // The remainder of a negative number is negative in C++, so the count is added back: with 6
  // pegs, -31 degrees gives sector -1 and thus peg 5.
  return ((sector % pegCount) + pegCount) % pegCount;
}

void Needle::OnPegContact(int peg) {
  // Repeated reports of one peg are ignored; a new peg during the fall turns the pointer upward
  // again.
  if (peg == _lastCollider) return;
  _rotationStarted = true;
  _returnStarted = false;
  _lastCollider = peg;
}

void Needle::Step(float dt) {
  if (!rect) return;
  const float cur = rect->localRotation();
  float next = cur;
  if (_returnStarted) {
    next = cur + (_downAngle - cur) * std::clamp(dt * _timeUp, 0.0f, 1.0f);
    // Easing by a fraction of the remaining way only creeps towards its goal, so the angle snaps
    // once within the offset. The exact comparisons below rely on that: by default the fall ends
    // from 5 degrees down and the rise from 40 up.
    if (next <= _downAngle + _offsetDown) next = _downAngle;
  } else if (_rotationStarted) {
    next = cur + (_upAngle - cur) * std::clamp(dt * _timeDown, 0.0f, 1.0f);
    if (next >= _upAngle - _offsetUp) next = _upAngle;
  }
  if (_returnStarted || _rotationStarted) rect->setLocalRotation(next);
  if (next == _upAngle) {
    _returnStarted = true;
  } else if (next == _downAngle) {
    _returnStarted = false;
    _rotationStarted = false;
  }
}

void Needle::LateUpdate() {
  if (wheel && pegCount > 0) {
    const int peg = PegAt(wheel->localRotation());
    // The first look only learns where the wheel stands.
    if (_lastCollider < 0) _lastCollider = peg;
    else OnPegContact(peg);
  }
  Step(engine::Time::deltaTime());
}
