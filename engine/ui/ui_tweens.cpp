/*
 * Makes tweens of UI values, each from a getter, a setter, an end value and a duration. The
 * lambdas hold a pointer to the component, so they act on the live object; SetTarget names that
 * same component, which ties the tween's life to it. Leaving it out would let a running tween
 * reach a destroyed component.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace engine::ui {

Tween Fade(CanvasGroup& group, float alpha, float duration) {
  CanvasGroup* g = &group;
  return Tweens::To([g] { return g->alpha(); }, [g](float a) { g->setAlpha(a); }, alpha, duration).SetTarget(g);
}

Tween Fade(Graphic& graphic, float alpha, float duration) {
  Graphic* g = &graphic;
  // Only alpha is read and handed to the setter, unlike ColorTo, which drives the whole colour;
  // both at once on one graphic would compete over alpha.
  return Tweens::To([g] { return g->color().a; }, [g](float a) { g->setAlpha(a); }, alpha, duration).SetTarget(g);
}

Tween ColorTo(Graphic& graphic, Color color, float duration) {
  Graphic* g = &graphic;
  return Tweens::To([g] { return g->color(); }, [g](Color c) { g->setColor(c); }, color, duration).SetTarget(g);
}

Tween FillTo(Image& image, float fill, float duration) {
  Image* i = &image;
  return Tweens::To([i] { return i->fillAmount(); }, [i](float f) { i->setFillAmount(f); }, fill, duration)
      .SetTarget(i);
}

Tween AnchorPosTo(RectTransform& rect, Vec2 position, float duration) {
  RectTransform* r = &rect;
  // The position travels as a Vec3 and is cut back with xy(), so the third component has no effect
  // on the rectangle.
  return Tweens::To([r] { return Vec3(r->anchoredPosition()); }, [r](Vec3 v) { r->setAnchoredPosition(v.xy()); },
                    Vec3(position), duration)
      .SetTarget(r);
}

Tween HorizontalNormalizedPosTo(ScrollRect& scroll, float position, float duration) {
  ScrollRect* s = &scroll;
  // Start and end are both normalized positions, so the target is given on that scale and not in
  // pixels.
  return Tweens::To([s] { return s->horizontalNormalizedPosition(); },
                    [s](float v) { s->setHorizontalNormalizedPosition(v); }, position, duration)
      .SetTarget(s);
}

Tween VerticalNormalizedPosTo(ScrollRect& scroll, float position, float duration) {
  ScrollRect* s = &scroll;
  return Tweens::To([s] { return s->verticalNormalizedPosition(); },
                    [s](float v) { s->setVerticalNormalizedPosition(v); }, position, duration)
      .SetTarget(s);
}

}  // namespace engine::ui
