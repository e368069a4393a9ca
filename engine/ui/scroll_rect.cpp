/*
 * Scrolls a content rectangle inside a view by drag, by leftover velocity or by a normalized
 * position. Both bounds are measured in the view's local space; they yield the normalized position
 * and the correction that keeps clamped content over the view. Drag events move the content
 * directly, while the per-frame update glides it after release, samples velocity during a drag and
 * tells listeners what changed.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {
float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

RectTransform* ScrollRect::View() const { return viewport ? viewport : GetComponent<RectTransform>(); }

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  RectTransform* v = View();
  if (!v) return {};
  Rect r = v->rect();
  return {{r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
  RectTransform* v = View();
  if (!content || !v) return {};
  auto corners = content->GetWorldCorners();
  Bounds b{{1e30f, 1e30f}, {-1e30f, -1e30f}};
  for (auto& c : corners) {
    Vec2 l = v->ScreenToLocal({c.x, c.y});
    b.min = {std::min(b.min.x, l.x), std::min(b.min.y, l.y)};
    b.max = {std::max(b.max.x, l.x), std::max(b.max.y, l.y)};
  }
  // Content smaller than the view counts as the view's size, placed by its pivot.
  Bounds view = ViewBounds();
  // The pivot picks the side that stays put: content from 60 to 100 in a view from 0 to 100 with
  // pivot 1 has an excess of 60, so the centre moves from 80 to 50 and the bounds become 0 to 100.
  Vec2 pivot = content->pivot();
  for (int axis = 0; axis < 2; ++axis) {
    float excess = At(view.size(), axis) - At(b.size(), axis);
    if (excess > 0) {
      float centre = (At(b.min, axis) + At(b.max, axis)) / 2 - excess * (At(pivot, axis) - 0.5f);
      float half = At(view.size(), axis) / 2;
      At(b.min, axis) = centre - half;
      At(b.max, axis) = centre + half;
    }
  }
  return b;
}

float ScrollRect::NormalizedOnAxis(int axis) const {
  Bounds view = ViewBounds(), c = ContentBounds();
  float hidden = At(c.size(), axis) - At(view.size(), axis);
  // Nothing is hidden, so there is no range to divide by and the answer is simply one end or the
  // other.
  if (hidden <= 0.001f) return At(view.min, axis) > At(c.min, axis) + 0.001f ? 1.0f : 0.0f;
  // For a view of 0 to 100 and content of -50 to 250, 200 is hidden and 50 of it lies before the
  // view, which gives 0.25.
  return (At(view.min, axis) - At(c.min, axis)) / hidden;
}

void ScrollRect::SetNormalizedOnAxis(float value, int axis) {
  if (!content) return;
  Bounds view = ViewBounds(), c = ContentBounds();
  float hidden = At(c.size(), axis) - At(view.size(), axis);
  // value is not limited to 0..1, and the horizontal and vertical switches, which hold back drags
  // and glides, do not apply here.
  float desiredMin = At(view.min, axis) - value * hidden;
  Vec2 delta{};
  At(delta, axis) = desiredMin - At(c.min, axis);
  if (std::fabs(At(delta, axis)) > 0.0001f) MoveContentByViewDelta(delta);
}

Vec2 ScrollRect::normalizedPosition() const { return {NormalizedOnAxis(0), NormalizedOnAxis(1)}; }
void ScrollRect::setNormalizedPosition(Vec2 p) {
  SetNormalizedOnAxis(p.x, 0);
  SetNormalizedOnAxis(p.y, 1);
}
float ScrollRect::horizontalNormalizedPosition() const { return NormalizedOnAxis(0); }
void ScrollRect::setHorizontalNormalizedPosition(float v) { SetNormalizedOnAxis(v, 0); }
float ScrollRect::verticalNormalizedPosition() const { return NormalizedOnAxis(1); }
void ScrollRect::setVerticalNormalizedPosition(float v) { SetNormalizedOnAxis(v, 1); }

Vec2 ScrollRect::ContentParentLocal(Vec2 screen) const {
  RectTransform* parent = content ? content->parentRect() : nullptr;
  if (!parent) parent = View();
  return parent ? parent->ScreenToLocal(screen) : screen;
}

void ScrollRect::MoveContentByViewDelta(Vec2 viewDelta) {
  RectTransform* v = View();
  if (!v || !content) return;
  // The same step expressed in the content parent's space.
  Vec3 a = v->transform().TransformPoint({0, 0, 0});
  Vec3 b = v->transform().TransformPoint({viewDelta.x, viewDelta.y, 0});
  // Subtracting two converted points cancels the translation and leaves only the step.
  Vec2 d = ContentParentLocal({b.x, b.y}) - ContentParentLocal({a.x, a.y});
  content->setAnchoredPosition(content->anchoredPosition() + d);
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset{};
  if (movementType == MovementType::Unrestricted) return offset;
  Bounds view = ViewBounds(), c = ContentBounds();
  for (int axis = 0; axis < 2; ++axis) {
    if (axis == 0 ? !horizontal : !vertical) continue;
    float mn = At(c.min, axis) + At(delta, axis), mx = At(c.max, axis) + At(delta, axis);
    float maxOffset = At(view.max, axis) - mx;
    float minOffset = At(view.min, axis) - mn;
    // For a view of 0 to 100 and content of 0 to 300, a delta of 20 opens a gap at the low end and
    // gives -20; a delta of -250 puts the high end at 50 and gives 50.
    if (minOffset < -0.001f) At(offset, axis) = minOffset;
    else if (maxOffset > 0.001f) At(offset, axis) = maxOffset;
  }
  return offset;
}

// content must not be null here. A locked axis keeps its current value, and an unchanged position
// is not written again.
void ScrollRect::SetContentPosition(Vec2 p) {
  Vec2 cur = content->anchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p != cur) content->setAnchoredPosition(p);
}

void ScrollRect::OnEnable() {
  prevReported_ = {-1, -1};
  dragging_ = false;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {0, 0}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!content) return;
  dragging_ = true;
  pointerStart_ = ContentParentLocal(e.position);
  contentStart_ = content->anchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !content) return;
  // Measured from the start of the drag, not from the last event: after passing an edge by 50, the
  // pointer must come back those 50 before the content moves.
  Vec2 pos = contentStart_ + (ContentParentLocal(e.position) - pointerStart_);
  Vec2 cur = content->anchoredPosition();
  // Clamp through the view: the offset is measured there, which matches the content
  // parent's space for an unscaled viewport.
  Vec2 offset = CalculateOffset(pos - cur);
  SetContentPosition(pos + offset);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
  if (!content) return;
  float dt = Time::unscaledDeltaTime();
  Vec2 offset = CalculateOffset({0, 0});
  if (!dragging_ && dt > 0 && (offset != Vec2{0, 0} || velocity_ != Vec2{0, 0})) {
    Vec2 pos = content->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      if (movementType == MovementType::Clamped && At(offset, axis) != 0) {
        At(velocity_, axis) = 0;
      } else if (inertia) {
        // Raising to dt makes the decay independent of the frame rate; with 0.135, a speed of 1000
        // falls to about 961 after 0.02 seconds.
        At(velocity_, axis) *= std::pow(decelerationRate, dt);
        if (std::fabs(At(velocity_, axis)) < 1) At(velocity_, axis) = 0;
        At(pos, axis) += At(velocity_, axis) * dt;
      } else {
        At(velocity_, axis) = 0;
      }
    }
    if (movementType == MovementType::Clamped) pos = pos + CalculateOffset(pos - content->anchoredPosition());
    SetContentPosition(pos);
  }
  if (dragging_ && inertia && dt > 0) {
    Vec2 fresh = (content->anchoredPosition() - prevPosition_) / dt;
    // A 0.02 second frame blends in a fifth of the latest speed, and frames of 0.1 seconds or more
    // take all of it. Holding the pointer still therefore wears the speed down before release.
    velocity_ = Vec2::Lerp(velocity_, fresh, std::min(1.0f, dt * 10));
  }
  prevPosition_ = content->anchoredPosition();
  Vec2 now = normalizedPosition();
  Bounds cb = ContentBounds();
  if (now != prevReported_ || cb.min != prevContent_.min || cb.max != prevContent_.max) {
    // The (-1, -1) set on enabling means nothing was recorded yet, so the first frame stores the
    // state without calling listeners.
    bool first = prevReported_ == Vec2{-1, -1};
    prevReported_ = now;
    prevContent_ = cb;
    if (!first) onValueChanged.Invoke(now);
  }
}

}  // namespace engine::ui
