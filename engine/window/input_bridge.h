#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine::window {

// Turns the window's pointer, touch, wheel and key events into the engine's input
// (engine::Input). Positions come in window pixels with y down, as the platform gives
// them, and leave as screen pixels from the bottom-left corner. It knows nothing of
// SDL, so tests can feed it directly.
class InputBridge {
 public:
  // The drawable size, and the window's size in the platform's units when they differ
  // (a high-density display).
  void SetSize(int width, int height, int windowWidth = 0, int windowHeight = 0);

  // Called once per frame before the events of that frame.
  void BeginFrame();

  void PointerButton(int button, bool down, Vec2 windowPos);
  void PointerMove(Vec2 windowPos);
  // Touches arrive with the platform's finger id and a position normalised to 0..1.
  void TouchDown(int64_t finger, Vec2 normalised);
  void TouchMove(int64_t finger, Vec2 normalised);
  void TouchUp(int64_t finger, Vec2 normalised, bool canceled = false);
  // Wheel notches (up is positive) act as a pinch: up spreads two fingers, down
  // closes them. The fingers sit below the screen, so nothing is tapped by them.
  void Wheel(float notches);
  // The held direction keys (WASD and the arrows) feed the joystick. While any is held
  // they also hold the primary pointer down off the screen, as a thumb on the stick
  // would: the game walks only while the pointer is held. The mouse's own button 0 and
  // motion wait meanwhile, so they cannot drag the stick away from the keys' direction.
  void Keys(bool up, bool down, bool left, bool right);
  // Drops held touches and the pinch (the window lost focus).
  void Release();

  Vec2 ToScreen(Vec2 windowPos) const;
  bool pinching() const { return pinch_ != PinchState::Idle; }
  Vec2 keyAxes() const { return keyAxes_; }
  bool keysHoldPointer() const { return keyHold_; }

  // Spread of a pinch per wheel notch, in pixels of distance between the fingers.
  static constexpr float kPinchStep = 50;
  static constexpr float kPinchBase = 200;
  // Frames without a notch after which the pinch's fingers lift.
  static constexpr int kPinchHoldFrames = 4;
  static constexpr int kPinchFingerA = 1000;
  static constexpr int kPinchFingerB = 1001;
  // Where the wheel's fingers and the keys' pointer press: far enough off the screen
  // that the world point under them lies beyond any map, so they tap nothing.
  static constexpr Vec2 kPinchAnchor{-100000, -100000};
  static constexpr Vec2 kKeyAnchor{-200000, -100000};

 private:
  struct Finger;
  int FingerFor(int64_t finger, bool create);
  Finger* Find(int64_t finger);
  Vec2 FromNormalised(Vec2 n) const;

  enum class PinchState { Idle, Down, Held };
  int width_ = 1, height_ = 1;
  float scaleX_ = 1, scaleY_ = 1;
  struct Finger {
    int64_t platform;
    int id;
    Vec2 last;
  };
  std::vector<Finger> fingers_;
  PinchState pinch_ = PinchState::Idle;
  float pinchPending_ = 0;
  float pinchSpread_ = 0;
  int pinchIdleFrames_ = 0;
  Vec2 keyAxes_{};
  Vec2 keyOut_{};
  bool keyHold_ = false;
  Vec2 mouse_{};  // the mouse's last screen point, given back when the keys let go
  bool mouseHeld_ = false;  // the mouse's button 0, as last forwarded
};

}  // namespace engine::window
