#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;       // screen pixels
  Vec2 deltaPosition;  // movement since the last frame
  TouchPhase phase = TouchPhase::Began;
};

class InputScript;

// Pointer and touch state of the current frame, in screen pixels.
//
// Events from the platform layer or from a script are applied in FramePhase::Input,
// in the order given, so every Update of a frame sees that frame's presses and
// releases. (The fixed steps of a frame run before its input phase and see the last
// frame's state.) Button 0 is the primary pointer: the left mouse button or any touch,
// and while a finger is down mousePosition() follows the first touch. A press and a
// release within one frame report both GetMouseButtonDown and GetMouseButtonUp.
class Input {
 public:
  // Registers the input phase. Idempotent; after World::Reset the next call (or the next
  // queued event) registers it again with a cleared state.
  static void Install();

  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static bool GetMouseButton(int button);
  static Vec3 mousePosition();
  static int touchCount();
  // A default touch (with an error line) for an index out of range.
  static Touch GetTouch(int index);

  // Whether the primary pointer is over a UI element. The UI toolkit installs the test;
  // false while none is installed.
  static bool IsPointerOverUI();
  static void SetPointerOverUIHook(std::function<bool()> hook);

  // The platform layer's feed, applied at the next input phase.
  static void QueueMouseButton(int button, bool down, Vec2 position);
  static void QueueMouseMove(Vec2 position);
  static void QueueTouch(int fingerId, TouchPhase phase, Vec2 position);
  // Sets the axes of every shown joystick.
  static void QueueJoystick(float horizontal, float vertical);

  // Scripted input for headless runs and tests.
  static InputScript& Script();
};

// Input given by frame number (Time::frameCount(): the first frame after a reset is 1).
// Events of a frame are applied in that frame's input phase in the order they were
// added; events for a frame already past are applied at the next input phase. The
// primary pointer of a script is finger 0.
//
//   Input::Script().At(3).PointerDown({100, 200}).At(4).PointerMove({140, 200})
//                  .Joystick(1, 0).At(10).PointerUp({140, 200});
class InputScript {
 public:
  InputScript& At(int64_t frame);
  InputScript& PointerDown(Vec2 position) { return TouchDown(0, position); }
  InputScript& PointerMove(Vec2 position) { return TouchMove(0, position); }
  InputScript& PointerUp(Vec2 position) { return TouchUp(0, position); }
  InputScript& TouchDown(int fingerId, Vec2 position);
  InputScript& TouchMove(int fingerId, Vec2 position);
  InputScript& TouchUp(int fingerId, Vec2 position);
  InputScript& Joystick(float horizontal, float vertical);

  bool Finished() const { return events_.empty(); }
  void Clear() { events_.clear(); }

 private:
  friend class InputSystem;
  struct Item {
    int64_t frame;
    int kind;  // 0 touch, 1 joystick
    int finger;
    TouchPhase phase;
    Vec2 value;
  };
  InputScript& Add(Item item);
  int64_t frame_ = 1;
  std::vector<Item> events_;  // sorted by frame, stable
};

}  // namespace engine
