/*
 * Collects pointer, touch and joystick events and turns them into per-frame state that Input's
 * static getters read. Queued and scripted events are only stored at first; Step, hooked to
 * FramePhase::Input, ages the last frame's state, then applies the queued events and after them
 * the script's due ones. Pointer events go on to UpdatePrimary, which merges mouse and touches
 * into button 0 and drives the joysticks' drags. Input and Joystick share one InputSystem without
 * locks, so they belong on a single thread.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/joystick.h"

namespace engine {

// The state behind Input; one per process.
class InputSystem {
 public:
  // The instance is never deleted, so a joystick disabled late in shutdown can still unregister
  // itself.
  static InputSystem& Get() {
    static InputSystem* s = new InputSystem();
    return *s;
  }

  void Install() {
    // The state is cleared only when the hook is newly connected. Queue calls this for every
    // event, and clearing each time would drop the events still waiting.
    if (hook_.connected()) return;
    ClearState();
    hook_ = World::Get().ConnectPhaseHook(FramePhase::Input, [] { InputSystem::Get().Step(); });
  }

  struct Event {
    enum Kind { MouseButton, MouseMove, TouchEvent, JoystickAxes } kind;
    int index;  // button or finger
    TouchPhase phase;
    bool down;
    Vec2 value;
  };

  void Queue(const Event& e) {
    // Install comes before the push because it may empty the queue, which would lose this event.
    Install();
    queue_.push_back(e);
  }

  void Step() {
    // The one-frame flags and lifted touches of the last frame must go before new events set their
    // own.
    BeginFrame();
    // Platform events first (they happened before this frame), then the script's.
    // A release of what went down in this same frame waits for the next one, with
    // everything after it: a quick tap is seen as a press, then a release.
    size_t applied = 0;
    while (applied < queue_.size() && !ReleasesWhatWentDownThisFrame(queue_[applied])) Apply(queue_[applied++]);
    // With down, up, move queued, only the down is applied now. The next Step starts with the up,
    // which passes because BeginFrame has cleared the press.
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<long>(applied));
    auto& items = script_.events_;
    const int64_t now = Time::frameCount();
    // The events are sorted by frame, so the due ones are a prefix: frames 3, 5 and 9 at frame 5
    // give n = 2.
    size_t n = 0;
    while (n < items.size() && items[n].frame <= now) ++n;
    // Script events are not held back as queued ones are: a touch down and up given for one frame
    // both apply in it, and button 0 reports both edges.
    for (size_t i = 0; i < n; ++i) {
      const auto& it = items[i];
      if (it.kind == 1) {
        Apply({Event::JoystickAxes, 0, TouchPhase::Began, false, it.value});
      } else {
        Apply({Event::TouchEvent, it.finger, it.phase, false, it.value});
      }
    }
    items.erase(items.begin(), items.begin() + static_cast<long>(n));
  }

  void AddJoystick(Joystick* j) {
    Install();
    // A stick listed twice would get every drag call twice.
    if (std::find(joysticks_.begin(), joysticks_.end(), j) == joysticks_.end()) joysticks_.push_back(j);
  }
  void RemoveJoystick(Joystick* j) { std::erase(joysticks_, j); }

  static bool ValidButton(int b) { return b >= 0 && b < kButtons; }

  static constexpr int kButtons = 3;
  // held_ lasts as long as the press, while down_ and up_ last one frame. UpdatePrimary sets index
  // 0, and Apply sets the others.
  std::array<bool, kButtons> held_{}, down_{}, up_{};  // index 0 is the primary pointer
  // The mouse's own share of button 0, kept apart from held_[0] so that lifting a finger does not
  // release a button still pressed.
  bool mouseHeld0_ = false;
  Vec2 mousePos_;
  Vec2 pointerPos_;
  // A lifted touch stays here until the next BeginFrame, so its Ended or Canceled phase can be
  // read for one frame.
  std::vector<Touch> touches_;
  std::function<bool()> overUi_;
  InputScript script_;

 private:
  void ClearState() {
    held_ = down_ = up_ = {};
    mouseHeld0_ = false;
    mousePos_ = pointerPos_ = {};
    touches_.clear();
    queue_.clear();
    script_.Clear();
    // Clear drops the events but leaves the frame set by At, so it is put back separately.
    script_.frame_ = 1;
    for (auto* j : joysticks_) j->Reset();
  }

  void BeginFrame() {
    down_ = up_ = {};
    // Lifted touches have to be erased before the loop below, which would turn them Stationary and
    // so active again.
    std::erase_if(touches_, [](const Touch& t) {
      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) {
      t.phase = TouchPhase::Stationary;
      t.deltaPosition = {};
    }
  }

  // A press of this frame shows as down_ for a button and as Began for a touch. Since a touch also
  // sets down_[0], a left-button release waits for the next frame in that case too.
  bool ReleasesWhatWentDownThisFrame(const Event& e) {
    if (e.kind == Event::MouseButton) return !e.down && ValidButton(e.index) && down_[static_cast<size_t>(e.index)];
    if (e.kind != Event::TouchEvent || (e.phase != TouchPhase::Ended && e.phase != TouchPhase::Canceled)) return false;
    const Touch* t = FindTouch(e.index);
    return t && t->phase == TouchPhase::Began;
  }

  static bool Active(const Touch& t) { return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled; }

  const Touch* FirstActiveTouch() const {
    for (const auto& t : touches_)
      if (Active(t)) return &t;
    return nullptr;
  }

  // Lifted touches are passed over, so a finger that lifts and lands again within a frame gets a
  // new entry.
  Touch* FindTouch(int finger) {
    for (auto& t : touches_)
      if (t.fingerId == finger && Active(t)) return &t;
    return nullptr;
  }

  void Apply(const Event& e) {
    switch (e.kind) {
      case Event::MouseButton:
        mousePos_ = e.value;
        if (!ValidButton(e.index)) {
          Log::Warning("Input: mouse button {} is not tracked", e.index);
          return;
        }
        if (e.index == 0) {
          mouseHeld0_ = e.down;
        } else if (e.down != held_[static_cast<size_t>(e.index)]) {
          // Reached only when the state changes, so a repeated down event does not report a second
          // press.
          held_[static_cast<size_t>(e.index)] = e.down;
          (e.down ? down_ : up_)[static_cast<size_t>(e.index)] = true;
        }
        break;
      case Event::MouseMove:
        mousePos_ = e.value;
        break;
      case Event::TouchEvent:
        ApplyTouch(e);
        break;
      case Event::JoystickAxes:
        for (size_t i = 0; i < joysticks_.size(); ++i) joysticks_[i]->SetAxes(e.value.x, e.value.y);
        // Returning here skips UpdatePrimary, as axes do not affect the pointer.
        return;
    }
    UpdatePrimary();
  }

  void ApplyTouch(const Event& e) {
    Touch* t = FindTouch(e.index);
    switch (e.phase) {
      case TouchPhase::Began:
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        if (!t) {
          if (e.phase != TouchPhase::Began) Log::Warning("Input: finger {} moved before it touched", e.index);
          // A finger first heard of through a move is taken as a new touch, so it is tracked from
          // here on.
          touches_.push_back({e.index, e.value, {}, TouchPhase::Began});
          return;
        }
        // Several moves may arrive in one frame, so the deltas add up: from 100 to 110 to 125
        // gives 25.
        t->deltaPosition += e.value - t->position;
        t->position = e.value;
        // Began is kept for the whole frame. Otherwise a move right after the touch would hide its
        // start from readers and from the check that delays a release.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        return;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        if (!t) return;  // nothing was down
        t->deltaPosition += e.value - t->position;
        t->position = e.value;
        t->phase = e.phase;
        return;
    }
  }

  // Derives the primary pointer from the mouse and the touches after each event.
  void UpdatePrimary() {
    const Touch* first = FirstActiveTouch();
    bool held = mouseHeld0_ || first != nullptr;
    // A touch takes precedence over the mouse for the position, even while the mouse button is
    // held.
    Vec2 pos = first ? first->position : mousePos_;
    // The finger just lifted: the release point is the pointer's.
    if (!first && !mouseHeld0_ && !touches_.empty() && held_[0]) pos = touches_.back().position;
    // held_[0] still has the state from before this event, and comparing it with held finds the
    // press and release edges.
    bool wasHeld = held_[0];
    bool moved = !(pos == pointerPos_);
    pointerPos_ = pos;
    if (held && !wasHeld) {
      held_[0] = true;
      down_[0] = true;
      for (size_t i = 0; i < joysticks_.size(); ++i) joysticks_[i]->BeginDrag(pos);
    } else if (!held && wasHeld) {
      held_[0] = false;
      up_[0] = true;
      for (size_t i = 0; i < joysticks_.size(); ++i) joysticks_[i]->EndDrag();
    } else if (held && moved) {
      // When the first finger lifts while a second is down, the pointer jumps to the second. The
      // sticks then see a Drag to the new position, not an EndDrag.
      for (size_t i = 0; i < joysticks_.size(); ++i) joysticks_[i]->Drag(pos);
    }
  }

  std::vector<Event> queue_;
  std::vector<Joystick*> joysticks_;
  Connection hook_;
};

// ---------------------------------------------------------------- Input

void Input::Install() { InputSystem::Get().Install(); }

// An unknown button reads as false here and in the two getters below, as the check comes before
// the array access.
bool Input::GetMouseButtonDown(int button) {
  return InputSystem::ValidButton(button) && InputSystem::Get().down_[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) {
  return InputSystem::ValidButton(button) && InputSystem::Get().up_[static_cast<size_t>(button)];
}
bool Input::GetMouseButton(int button) {
  return InputSystem::ValidButton(button) && InputSystem::Get().held_[static_cast<size_t>(button)];
}
Vec3 Input::mousePosition() { return InputSystem::Get().pointerPos_; }
// Fingers lifted in this frame are still counted.
int Input::touchCount() { return static_cast<int>(InputSystem::Get().touches_.size()); }

Touch Input::GetTouch(int index) {
  auto& touches = InputSystem::Get().touches_;
  if (index < 0 || index >= static_cast<int>(touches.size())) {
    Log::Error("Input: GetTouch({}) with {} touches", index, touches.size());
    return {};
  }
  return touches[static_cast<size_t>(index)];
}

bool Input::IsPointerOverUI() {
  auto& hook = InputSystem::Get().overUi_;
  return hook ? hook() : false;
}

void Input::SetPointerOverUIHook(std::function<bool()> hook) { InputSystem::Get().overUi_ = std::move(hook); }

void Input::QueueMouseButton(int button, bool down, Vec2 position) {
  InputSystem::Get().Queue({InputSystem::Event::MouseButton, button, TouchPhase::Began, down, position});
}
void Input::QueueMouseMove(Vec2 position) {
  InputSystem::Get().Queue({InputSystem::Event::MouseMove, 0, TouchPhase::Began, false, position});
}
void Input::QueueTouch(int fingerId, TouchPhase phase, Vec2 position) {
  InputSystem::Get().Queue({InputSystem::Event::TouchEvent, fingerId, phase, false, position});
}
void Input::QueueJoystick(float horizontal, float vertical) {
  InputSystem::Get().Queue({InputSystem::Event::JoystickAxes, 0, TouchPhase::Began, false, {horizontal, vertical}});
}

InputScript& Input::Script() {
  // Installing first matters: it may clear the script, and events added before it would be lost.
  InputSystem::Get().Install();
  return InputSystem::Get().script_;
}

// ---------------------------------------------------------------- InputScript

InputScript& InputScript::At(int64_t frame) {
  // The frame applies to all events added from here until the next At.
  frame_ = frame;
  return *this;
}

InputScript& InputScript::Add(Item item) {
  // After the last event of the same or an earlier frame: order within a frame is kept.
  auto pos = std::upper_bound(events_.begin(), events_.end(), item.frame,
                              [](int64_t f, const Item& e) { return f < e.frame; });
  // With frames 3, 5, 5 and 9, another 5 goes in just before the 9. Step relies on this order to
  // find the due events.
  events_.insert(pos, item);
  return *this;
}

InputScript& InputScript::TouchDown(int fingerId, Vec2 position) {
  return Add({frame_, 0, fingerId, TouchPhase::Began, position});
}
InputScript& InputScript::TouchMove(int fingerId, Vec2 position) {
  return Add({frame_, 0, fingerId, TouchPhase::Moved, position});
}
InputScript& InputScript::TouchUp(int fingerId, Vec2 position) {
  return Add({frame_, 0, fingerId, TouchPhase::Ended, position});
}
InputScript& InputScript::Joystick(float horizontal, float vertical) {
  return Add({frame_, 1, 0, TouchPhase::Began, {horizontal, vertical}});
}

// ---------------------------------------------------------------- Joystick

void Joystick::Show() { gameObject()->SetActive(true); }
void Joystick::Hide() { gameObject()->SetActive(false); }
bool Joystick::isShown() const { return isActiveAndEnabled(); }

void Joystick::Reset() {
  axes_ = {};
  dragging_ = false;
}

void Joystick::SetAxes(float horizontal, float vertical) {
  // The finite check comes first because clamp would pass a NaN through. An infinite value also
  // becomes 0, not 1.
  auto clamp = [](float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; };
  axes_ = {clamp(horizontal), clamp(vertical)};
}

void Joystick::OnEnable() { InputSystem::Get().AddJoystick(this); }

// The system holds a bare pointer to this stick, so it must be taken off the list before the stick
// goes away.
void Joystick::OnDisable() {
  InputSystem::Get().RemoveJoystick(this);
  Reset();
}

void Joystick::BeginDrag(Vec2 p) {
  // A press outside the area leaves dragging_ false, so the moves and the release that follow it
  // are ignored. The edges count as inside.
  if (p.x < areaMin_.x || p.y < areaMin_.y || p.x > areaMax_.x || p.y > areaMax_.y) return;
  dragging_ = true;
  center_ = p;
  axes_ = {};
}

void Joystick::Drag(Vec2 p) {
  if (!dragging_) return;
  // setHandleRange keeps the divisor at 1 or more. With a range of 100, an offset of (50, 0) gives
  // (0.5, 0), while (300, 400) gives (3, 4) of length 5 and is cut to (0.6, 0.8).
  Vec2 v = (p - center_) / handleRange_;
  float len = v.Length();
  axes_ = len > 1 ? v / len : v;
}

void Joystick::EndDrag() {
  // Without this check a release that has nothing to do with the stick would wipe axes set through
  // SetAxes.
  if (!dragging_) return;
  dragging_ = false;
  axes_ = {};
}

}  // namespace engine
