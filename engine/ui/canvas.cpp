/*
 * Answers questions about a UI object by climbing its parents: which canvas it belongs to, how it
 * sorts, and how the canvas groups above it combine. Disabled canvases and groups are passed over
 * in these climbs. The outermost canvas also sets the scale, and DriveRootRect fits its rectangle
 * to the screen with the factor from its CanvasScaler.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

Canvas* CanvasOf(const GameObject* go) {
  for (const GameObject* g = go; g; g = g->parent())
    if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) return c;
  return nullptr;
}

bool Canvas::isRootCanvas() const {
  GameObject* p = gameObject()->parent();
  return !p || CanvasOf(p) == nullptr;
}

// The last enabled canvas met on the way up wins; with none above, the canvas is its own root.
Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  for (GameObject* g = gameObject()->parent(); g; g = g->parent())
    if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) root = c;
  return root;
}

int Canvas::effectiveSortingOrder() const {
  for (const GameObject* g = gameObject(); g; g = g->parent()) {
    auto* c = g->GetComponent<Canvas>();
    if (!c || !c->enabled()) continue;
    // A nested canvas of order 5 under a root of order 10 sorts at 10, or at 5 if it overrides
    // sorting.
    if (c->overrideSorting || c->isRootCanvas()) return c->sortingOrder;
  }
  // Reached only when this canvas is disabled and no enabled one lies above it.
  return sortingOrder;
}

float Canvas::scaleFactor() const {
  Canvas* root = rootCanvas();
  if (auto* scaler = root->GetComponent<CanvasScaler>(); scaler && scaler->enabled())
    return scaler->ComputeScaleFactor();
  return 1.0f;
}

void Canvas::DriveRootRect() {
  if (!isRootCanvas()) return;
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  float s = scaleFactor();
  // A constant scale factor arrives unchecked; the negated test catches NaN as well as zero and
  // negatives before the divisions.
  if (!(s > 0)) s = 1;
  // A 1920x1080 screen at scale 1.5 gives a 1280x720 rectangle, which the local scale enlarges to
  // cover the screen again.
  Vec2 size{w / s, h / s};
  if (rt->anchorMin() != Vec2{0, 0} || rt->anchorMax() != Vec2{0, 0}) rt->setAnchors({0, 0}, {0, 0});
  if (rt->pivot() != Vec2{0.5f, 0.5f}) rt->setPivot({0.5f, 0.5f});
  if (rt->sizeDelta() != size) rt->setSizeDelta(size);
  Transform& t = transform();
  if (t.localScale() != Vec3{s, s, 1}) t.setLocalScale({s, s, 1});
  Vec3 centre{w / 2, h / 2, 0};
  if (t.position().x != centre.x || t.position().y != centre.y) {
    t.setPosition(centre);
    // The anchored position is taken from the local position that results from the move, so the
    // two agree.
    Vec3 lp = t.localPosition();
    rt->setAnchoredPosition({lp.x, lp.y});
  }
}

float CanvasScaler::ComputeScaleFactor() const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return constantScaleFactor;
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  if (w <= 0 || h <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  float logW = std::log2(w / referenceResolution.x);
  float logH = std::log2(h / referenceResolution.y);
  float m = Clamp01(matchWidthOrHeight);
  // Blending logarithms treats doubling and halving alike: ratios of 2 and 0.5 matched at 0.5 give
  // 1, where a plain average would give 1.25.
  return std::pow(2.0f, logW + (logH - logW) * m);
}

void CanvasGroup::setInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  for (auto* s : gameObject()->GetComponentsInChildren<Selectable>(true)) s->RefreshTint();
}

float GroupAlpha(const GameObject* go) {
  float a = 1;
  for (const GameObject* g = go; g; g = g->parent()) {
    auto* grp = g->GetComponent<CanvasGroup>();
    if (!grp || !grp->enabled()) continue;
    // Alphas multiply, so 0.5 inside 0.5 gives 0.25. A group that ignores its parents still counts
    // itself.
    a *= grp->alpha();
    if (grp->ignoreParentGroups) return a;
  }
  return a;
}

bool GroupsInteractable(const GameObject* go) {
  for (const GameObject* g = go; g; g = g->parent()) {
    auto* grp = g->GetComponent<CanvasGroup>();
    if (!grp || !grp->enabled()) continue;
    // Tested before ignoreParentGroups, so a group cut off from its parents can still refuse input
    // itself.
    if (!grp->interactable()) return false;
    if (grp->ignoreParentGroups) return true;
  }
  return true;
}

bool GroupsBlockRaycasts(const GameObject* go) {
  for (const GameObject* g = go; g; g = g->parent()) {
    auto* grp = g->GetComponent<CanvasGroup>();
    if (!grp || !grp->enabled()) continue;
    if (!grp->blocksRaycasts) return false;
    if (grp->ignoreParentGroups) return true;
  }
  return true;
}

}  // namespace engine::ui
