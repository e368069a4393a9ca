/*
 * Computes UI rectangles from anchors, pivot and size, and keeps them in step with their
 * transforms' local positions. Sizes are worked out afresh from the parents, while positions are
 * reconciled on demand. Setters sync first, to absorb an outside move under the old values, then
 * change their fields and write the position back.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/ui/canvas.h"

namespace engine::ui {

namespace {
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

// Looks at the direct parent only. A parent without a RectTransform gives null, which the size and
// anchor code treats as an empty rectangle at the origin.
RectTransform* RectTransform::parentRect() const {
  GameObject* p = gameObject()->parent();
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentRect(const RectTransform* parent) const { return parent ? parent->rect() : Rect{}; }

Rect RectTransform::rect() const {
  Rect p = ParentRect(parentRect());
  // With a 200 wide parent, anchors 0 to 1 and a size delta of -20, the width is 180; pivot 0.5
  // then puts the left edge at -90.
  Vec2 size = Mul(p.size(), anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// Finds the point that an anchored position of zero stands for. In a parent spanning -100 to 100,
// anchors 0.25 and 0.75 lie at -50 and 50, so pivot 0 gives -50 and pivot 0.5 gives 0.
Vec2 RectTransform::AnchorReference(const RectTransform* parent) const {
  Rect p = ParentRect(parent);
  Vec2 pmin{p.x, p.y};
  Vec2 aMin = pmin + Mul(anchorMin_, p.size());
  Vec2 aMax = pmin + Mul(anchorMax_, p.size());
  return aMin + Mul(aMax - aMin, pivot_);
}

void RectTransform::SyncSelf() const {
  Vec2 ref = AnchorReference(parentRect());
  Vec3 lp = transform().localPosition();
  // Someone moved the transform since we last placed it: take that as the new position.
  if (synced_ && (lp.x != lastLocal_.x || lp.y != lastLocal_.y)) anchoredPosition_ = Vec2{lp.x, lp.y} - ref;
  synced_ = true;
  // When only the parent's size changed, the anchored position is kept and the local position
  // follows the new reference.
  Vec2 want = ref + anchoredPosition_;
  if (want.x != lp.x || want.y != lp.y) transform().setLocalPosition({want.x, want.y, lp.z});
  lastLocal_ = want;
}

void RectTransform::WriteLocal() const {
  synced_ = false;  // the stored anchored position is the truth now
  SyncSelf();
}

void RectTransform::SyncChain() const {
  const RectTransform* chain[64];
  int n = 0;
  for (const RectTransform* r = this; r && n < 64; r = r->parentRect()) chain[n++] = r;
  // The canvas goes first so that any change it makes to the root is in place before the
  // rectangles below are synced.
  if (auto* canvas = chain[n - 1]->GetComponent<Canvas>()) canvas->DriveRootRect();
  for (int i = n - 1; i >= 0; --i) chain[i]->SyncSelf();
}

Vec2 RectTransform::anchoredPosition() const {
  SyncSelf();
  return anchoredPosition_;
}

void RectTransform::setAnchoredPosition(Vec2 p) {
  SyncSelf();
  anchoredPosition_ = p;
  WriteLocal();
}

void RectTransform::setAnchorMin(Vec2 v) {
  SyncSelf();
  anchorMin_ = v;
  WriteLocal();
}
void RectTransform::setAnchorMax(Vec2 v) {
  SyncSelf();
  anchorMax_ = v;
  WriteLocal();
}
void RectTransform::setAnchors(Vec2 min, Vec2 max) {
  SyncSelf();
  anchorMin_ = min;
  anchorMax_ = max;
  WriteLocal();
}
void RectTransform::setPivot(Vec2 v) {
  SyncSelf();
  pivot_ = v;
  WriteLocal();
}
void RectTransform::setSizeDelta(Vec2 s) {
  SyncSelf();
  sizeDelta_ = s;
  WriteLocal();
}

void RectTransform::Stretch() {
  SyncSelf();
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  anchoredPosition_ = {0, 0};
  sizeDelta_ = {0, 0};
  WriteLocal();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  SyncSelf();
  Rect p = ParentRect(parentRect());
  // Solves the size formula for the delta: 150 wanted in a 200 wide parent with anchors 0.25 and
  // 0.75 gives 150 - 100 = 50.
  if (axis == Axis::Horizontal) sizeDelta_.x = size - p.width * (anchorMax_.x - anchorMin_.x);
  else sizeDelta_.y = size - p.height * (anchorMax_.y - anchorMin_.y);
  WriteLocal();
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
  SyncChain();
  Rect r = rect();
  const Transform& t = transform();
  return {t.TransformPoint({r.xMin(), r.yMin(), 0}), t.TransformPoint({r.xMin(), r.yMax(), 0}),
          t.TransformPoint({r.xMax(), r.yMax(), 0}), t.TransformPoint({r.xMax(), r.yMin(), 0})};
}

Vec2 RectTransform::WorldCenter() const {
  auto c = GetWorldCorners();
  // Corners 0 and 2 are opposite, so their midpoint is the centre even when the rectangle is
  // rotated.
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

Vec2 RectTransform::ScreenToLocal(Vec2 screenPoint) const {
  SyncChain();
  Vec3 l = transform().InverseTransformPoint({screenPoint.x, screenPoint.y, 0});
  return {l.x, l.y};
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
  SyncChain();
  Vec3 s = transform().lossyScale();
  if (std::fabs(s.x) < 1e-9f || std::fabs(s.y) < 1e-9f) return false;  // squashed flat: nothing to hit
  Vec3 l = transform().InverseTransformPoint({screenPoint.x, screenPoint.y, 0});
  return rect().Contains({l.x, l.y});
}

RectTransform* EnsureRect(GameObject* go) {
  if (!go) return nullptr;
  if (auto* r = go->GetComponent<RectTransform>()) return r;
  return go->AddComponent<RectTransform>();
}

}  // namespace engine::ui
