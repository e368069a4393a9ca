#pragma once
#include "engine/core/object.h"

namespace engine {

// The on-screen stick. A primary-pointer press inside `area` while the stick is shown
// starts a drag centred on the press; the pointer's offset over handleRange() gives the
// axes, kept within the unit circle, until the release puts them back to 0. SetAxes
// (scripts, keys) sets them directly and holds until the pointer next moves in a drag.
// Hiding the stick ends a drag and rests it.
class Joystick : public Component {
 public:
  float Horizontal() const { return axes_.x; }
  float Vertical() const { return axes_.y; }
  Vec2 Direction() const { return axes_; }

  void Show();
  void Hide();
  bool isShown() const;
  // Axes to 0 and any drag ended.
  void Reset();
  // Each axis clamped to [-1, 1]; a value that is not a number counts as 0.
  void SetAxes(float horizontal, float vertical);

  void setArea(Vec2 min, Vec2 max) {
    areaMin_ = min;
    areaMax_ = max;
  }
  float handleRange() const { return handleRange_; }
  void setHandleRange(float pixels) { handleRange_ = pixels > 1 ? pixels : 1; }
  bool isDragging() const { return dragging_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class InputSystem;
  void BeginDrag(Vec2 p);
  void Drag(Vec2 p);
  void EndDrag();

  Vec2 axes_{};
  Vec2 center_{};
  bool dragging_ = false;
  float handleRange_ = 100;
  Vec2 areaMin_{-1e9f, -1e9f};
  Vec2 areaMax_{1e9f, 1e9f};
};

}  // namespace engine
