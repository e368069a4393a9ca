/*
 * Translates window events into queued engine input, and plays fingers and a pointer that do not
 * exist for the wheel and the direction keys. Pointer positions go through ToScreen and touches
 * through FromNormalised, both of which flip y. The wheel only adds to a pending distance, which
 * BeginFrame turns into finger moves a frame later. The keys and the mouse share pointer button 0,
 * and keyHold_ decides which of them may drive it.
 */
#include "engine/window/input_bridge.h"

#include <algorithm>

#include "engine/input/input.h"

namespace engine::window {

// Sizes are kept at 1 or more, and an unknown window size means a scale of 1. A 2560x1440 drawable
// in a 1280x720 window gives scales of 2, so window point (100, 50) becomes screen point (200,
// 1340).
void InputBridge::SetSize(int width, int height, int windowWidth, int windowHeight) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  scaleX_ = windowWidth > 0 ? static_cast<float>(width_) / static_cast<float>(windowWidth) : 1.0f;
  scaleY_ = windowHeight > 0 ? static_cast<float>(height_) / static_cast<float>(windowHeight) : 1.0f;
}

Vec2 InputBridge::ToScreen(Vec2 windowPos) const {
  return {windowPos.x * scaleX_, static_cast<float>(height_) - windowPos.y * scaleY_};
}

void InputBridge::BeginFrame() {
  // Again each frame while held: a stick shown after the key went down gets it too.
  if (keyHold_) Input::QueueJoystick(keyOut_.x, keyOut_.y);
  switch (pinch_) {
    case PinchState::Idle:
      break;
    case PinchState::Down:
    case PinchState::Held:
      if (pinchPending_ != 0) {
        // The distance between the fingers never falls below 10, however far the wheel turns down:
        // the spread stops at -190 against a base of 200.
        pinchSpread_ = std::max(pinchSpread_ + pinchPending_, -kPinchBase + 10);
        pinchPending_ = 0;
        pinchIdleFrames_ = 0;
        Input::QueueTouch(kPinchFingerB, TouchPhase::Moved, kPinchAnchor + Vec2{kPinchBase + pinchSpread_, 0});
        // Only finger B moves. One notch up takes it from 200 to 250 away from A; the fourth frame
        // in a row without a change then lifts both.
        pinch_ = PinchState::Held;
      } else if (++pinchIdleFrames_ >= kPinchHoldFrames) {
        Input::QueueTouch(kPinchFingerA, TouchPhase::Ended, kPinchAnchor);
        Input::QueueTouch(kPinchFingerB, TouchPhase::Ended, kPinchAnchor + Vec2{kPinchBase + pinchSpread_, 0});
        pinch_ = PinchState::Idle;
      }
      break;
  }
}

void InputBridge::PointerButton(int button, bool down, Vec2 windowPos) {
  if (button < 0 || button > 2) return;
  const Vec2 p = ToScreen(windowPos);
  if (button == 0) {
    mouse_ = p;
    // The position is still remembered, so Keys can put the pointer back where the mouse really
    // is.
    if (keyHold_) return;
    mouseHeld_ = down;
  }
  Input::QueueMouseButton(button, down, p);
}

void InputBridge::PointerMove(Vec2 windowPos) {
  mouse_ = ToScreen(windowPos);
  if (!keyHold_) Input::QueueMouseMove(mouse_);
}

int InputBridge::FingerFor(int64_t finger, bool create) {
  if (Finger* f = Find(finger)) return f->id;
  if (!create) return -1;
  // The smallest id not in use, so the first finger down is 0 like on a phone.
  int id = 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; })) ++id;
  fingers_.push_back({finger, id, {}});
  return id;
}

Vec2 InputBridge::FromNormalised(Vec2 n) const {
  return {n.x * static_cast<float>(width_), (1 - n.y) * static_cast<float>(height_)};
}

// The pointer leads into fingers_, so it is good only until a finger is added or erased; TouchDown
// looks the finger up again after FingerFor for that reason.
InputBridge::Finger* InputBridge::Find(int64_t finger) {
  for (auto& f : fingers_)
    if (f.platform == finger) return &f;
  return nullptr;
}

void InputBridge::TouchDown(int64_t finger, Vec2 n) {
  if (Find(finger)) return;  // a repeated down
  int id = FingerFor(finger, true);
  Vec2 p = FromNormalised(n);
  Find(finger)->last = p;
  Input::QueueTouch(id, TouchPhase::Began, p);
}

void InputBridge::TouchMove(int64_t finger, Vec2 n) {
  Finger* f = Find(finger);
  // A finger that is not known, such as one dropped by Release, stays silent until its next down.
  if (!f) return;
  f->last = FromNormalised(n);
  Input::QueueTouch(f->id, TouchPhase::Moved, f->last);
}

void InputBridge::TouchUp(int64_t finger, Vec2 n, bool canceled) {
  Finger* f = Find(finger);
  if (!f) return;
  Input::QueueTouch(f->id, canceled ? TouchPhase::Canceled : TouchPhase::Ended, FromNormalised(n));
  std::erase_if(fingers_, [&](const Finger& g) { return g.platform == finger; });
}

void InputBridge::Wheel(float notches) {
  if (notches == 0) return;
  if (pinch_ == PinchState::Idle) {
    // The fingers go down this frame and move from the next, so the first move is a
    // change of distance the game can see.
    pinchSpread_ = 0;
    pinchIdleFrames_ = 0;
    Input::QueueTouch(kPinchFingerA, TouchPhase::Began, kPinchAnchor);
    Input::QueueTouch(kPinchFingerB, TouchPhase::Began, kPinchAnchor + Vec2{kPinchBase, 0});
    pinch_ = PinchState::Down;
  }
  // Notches within one frame add up to a single move: three up make 150.
  pinchPending_ += notches * kPinchStep;
}

void InputBridge::Keys(bool up, bool down, bool left, bool right) {
  // Opposite keys cancel out, so left and right together count as no direction and can let the
  // pointer go.
  Vec2 axes{(right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f), (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f)};
  if (axes == keyAxes_) return;
  keyAxes_ = axes;
  const bool hold = axes != Vec2{};
  if (hold && !keyHold_) {
    // The press comes before the axes: a stick starting a drag rests, then takes them.
    if (mouseHeld_) Input::QueueMouseMove(kKeyAnchor);
    else Input::QueueMouseButton(0, true, kKeyAnchor);
  }
  // Diagonals stay inside the unit circle, as a stick's would.
  keyOut_ = (axes.x != 0 && axes.y != 0) ? axes.Normalized() : axes;
  Input::QueueJoystick(keyOut_.x, keyOut_.y);
  if (!hold && keyHold_) {
    Input::QueueMouseButton(0, false, kKeyAnchor);
    // The release is queued at the anchor first and the pointer moved back afterwards, so the
    // keys' drag does not end on whatever lies under the mouse.
    Input::QueueMouseMove(mouse_);
    mouseHeld_ = false;
  }
  // Set last, because the press and release above compare the new state with the old one.
  keyHold_ = hold;
}

void InputBridge::Release() {
  for (const auto& f : fingers_) Input::QueueTouch(f.id, TouchPhase::Canceled, f.last);
  fingers_.clear();
  if (pinch_ != PinchState::Idle) {
    Input::QueueTouch(kPinchFingerA, TouchPhase::Canceled, kPinchAnchor);
    Input::QueueTouch(kPinchFingerB, TouchPhase::Canceled, kPinchAnchor + Vec2{kPinchBase + pinchSpread_, 0});
    pinch_ = PinchState::Idle;
  }
  pinchPending_ = 0;
  // Going through Keys centres the joystick and lifts the pointer, just as letting go of the keys
  // would.
  if (keyAxes_ != Vec2{}) Keys(false, false, false, false);
}

}  // namespace engine::window
