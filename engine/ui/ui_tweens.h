#pragma once
#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine::ui {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class ScrollRect;

// Tweens of UI values, each bound to its component (so it ends with it).
Tween Fade(CanvasGroup& group, float alpha, float duration);
Tween Fade(Graphic& graphic, float alpha, float duration);
Tween ColorTo(Graphic& graphic, Color color, float duration);
Tween FillTo(Image& image, float fill, float duration);
Tween AnchorPosTo(RectTransform& rect, Vec2 position, float duration);
Tween HorizontalNormalizedPosTo(ScrollRect& scroll, float position, float duration);
Tween VerticalNormalizedPosTo(ScrollRect& scroll, float position, float duration);

}  // namespace engine::ui
