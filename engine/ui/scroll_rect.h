#pragma once
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class RectTransform;

// A scroll view: its content moves inside the viewport by dragging, keeps moving with
// inertia after release, and reports each change of its normalized position (0..1 per
// axis: 0 is the left / bottom end) once per frame.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Clamped };

  RectTransform* content = nullptr;
  RectTransform* viewport = nullptr;  // null: its own rectangle
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Clamped;
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second

  UIEvent<Vec2> onValueChanged;

  Vec2 normalizedPosition() const;
  void setNormalizedPosition(Vec2 p);
  float horizontalNormalizedPosition() const;
  void setHorizontalNormalizedPosition(float v);
  float verticalNormalizedPosition() const;
  void setVerticalNormalizedPosition(float v);

  Vec2 velocity() const { return velocity_; }
  void setVelocity(Vec2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {0, 0}; }
  bool dragging() const { return dragging_; }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void LateUpdate() override;
  void OnEnable() override;

 private:
  struct Bounds {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
  };
  RectTransform* View() const;
  Bounds ViewBounds() const;
  Bounds ContentBounds() const;
  float NormalizedOnAxis(int axis) const;
  void SetNormalizedOnAxis(float v, int axis);
  Vec2 CalculateOffset(Vec2 delta) const;
  void MoveContentByViewDelta(Vec2 viewDelta);
  void SetContentPosition(Vec2 p);
  Vec2 ContentParentLocal(Vec2 screen) const;

  Vec2 velocity_{};
  bool dragging_ = false;
  Vec2 pointerStart_{};
  Vec2 contentStart_{};
  Vec2 prevPosition_{};
  Vec2 prevReported_{-1, -1};
  Bounds prevContent_{};
};

}  // namespace engine::ui
