#pragma once
#include <array>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine::ui {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 center() const { return {x + width / 2, y + height / 2}; }
  Vec2 size() const { return {width, height}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

enum class Axis { Horizontal = 0, Vertical = 1 };

// The UI rectangle of an object: anchors in the parent's rectangle, a pivot, the
// anchored position of the pivot and the size beyond the anchors. Local scale and
// rotation are the transform's. The transform's local position is kept in step both
// ways: a tween that moves the transform moves the rectangle too.
class RectTransform : public Component {
 public:
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  void setAnchorMin(Vec2 v);
  void setAnchorMax(Vec2 v);
  void setAnchors(Vec2 min, Vec2 max);
  void setPivot(Vec2 v);

  Vec2 anchoredPosition() const;
  void setAnchoredPosition(Vec2 p);
  Vec2 sizeDelta() const { return sizeDelta_; }
  void setSizeDelta(Vec2 s);

  // Fills the parent: anchors (0,0)-(1,1), no offset, no extra size.
  void Stretch();
  // Sets the size on one axis, keeping the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // The rectangle in its own local space (the pivot at the origin).
  Rect rect() const;
  // Bottom-left, top-left, top-right, bottom-right in world (screen) space.
  std::array<Vec3, 4> GetWorldCorners() const;
  Vec2 WorldCenter() const;
  // Whether a screen point lies inside the rectangle (rotation and scale honoured).
  bool ContainsScreenPoint(Vec2 screenPoint) const;
  // A screen point in this rectangle's local space.
  Vec2 ScreenToLocal(Vec2 screenPoint) const;

  // The nearest ancestor's rectangle, or null.
  RectTransform* parentRect() const;

  // Brings this rectangle and its ancestors up to date with their parents' sizes and
  // with any move of their transforms.
  void SyncChain() const;

 private:
  Vec2 AnchorReference(const RectTransform* parent) const;
  Rect ParentRect(const RectTransform* parent) const;
  void SyncSelf() const;
  void WriteLocal() const;

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
  mutable Vec2 anchoredPosition_{};
  mutable Vec2 lastLocal_{};
  mutable bool synced_ = false;
};

// The object's UI rectangle, added when missing.
RectTransform* EnsureRect(GameObject* go);

}  // namespace engine::ui
