/*
 * Turns the scene's components and the canvases' graphics into draw commands, in world space for
 * DrawScene and in screen space for DrawUi. The two register functions hand these over as
 * producers. DrawScene sets the list's camera before anything else, because line widths are worked
 * out from it. Skeletons in the scene and in a canvas share one cache of clip poses and the same
 * EvaluatePose, so a clip moves its picture by the same formulas in both places. DrawUi works out
 * each graphic's placement from its world corners and wraps its commands in a clip when a mask
 * applies.
 */
#include "engine/gfx/scene_producers.h"

#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/anim/skeleton.h"
#include "engine/camera/camera.h"
#include "engine/core/world.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/image.h"
#include "engine/gfx/pictures.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/skeleton_graphic.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_system.h"

namespace engine::gfx {
namespace {

// Reused every frame, so a frame allocates nothing once they have grown.
template <typename T>
std::vector<T*>& Found() {
  // Each T has its own vector, so lists of different types do not overwrite each other. A second
  // FindAll of the same type returns the same vector, so it must not be called while a loop over
  // the first result is running.
  static auto* v = new std::vector<T*>();
  return *v;
}

template <typename T>
std::vector<T*>& FindAll() {
  auto& out = Found<T>();
  World::Get().FindObjectsOfType<T>(out);  // from the index, in the tree's order
  return out;
}

// Signs are kept: a negative scale gives a negative size, which stands for a mirrored picture
// further down.
Vec2 Size2(Vec3 scale, float w, float h) { return {w * scale.x, h * scale.y}; }

// A clip's pose, looked up by name once per clip.
PoseStyle PoseOf(const Animation& clip) {
  // The styles are copies, so a clip met before keeps its style even if the picture table is
  // loaded again.
  static auto* cache = new std::unordered_map<const Animation*, std::pair<std::string, PoseStyle>>();
  auto it = cache->find(&clip);
  if (it == cache->end() || it->second.first != clip.name)  // a reloaded skeleton may reuse the address
    it = cache->insert_or_assign(&clip, std::pair{clip.name, Pictures().PoseOf(clip.name)}).first;
  return it->second.second;
}

// 0 stands for "no event", and EvaluatePose then puts the blow at half the clip. An event at time
// 0 reads the same way.
float FirstEventTime(const Animation& clip) { return clip.events.empty() ? 0.0f : clip.events.front().time; }

// A material's points (vector properties with w > 0, as a multi-point shader reads
// them) light the sprite around each point that falls on it.
void DrawMaterialPoints(DrawList& list, const Material& m, Vec2 center, Vec2 size, int order) {
  // The size may be negative for a flipped sprite, hence fabs. The test uses an upright box and
  // ignores the sprite's rotation: for centre x 2 and width 1, a point at x 2.4 is lit and one at
  // 2.6 is not.
  const float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
  for (const auto& [property, v] : m.vectors()) {
    (void)property;
    if (v.w <= 0 || std::fabs(v.x - center.x) > hx || std::fabs(v.y - center.y) > hy) continue;
    list.Circle(Space::World, {v.x, v.y}, kMaterialPointRadius, {1, 0.95f, 0.7f, 0.16f}, {0, order});
    // A second disc at 0.55 of the radius (0.88 units for 1.6) overlaps the first and strengthens
    // the light near the point.
    list.Circle(Space::World, {v.x, v.y}, kMaterialPointRadius * 0.55f, {1, 0.95f, 0.7f, 0.14f}, {0, order});
  }
}

// World units to the target's pixels, for widths given in units.
float PixelsPerUnit(const DrawList& list) {
  // orthographicSize is half the view's height: at 5 units and a 1080 pixel screen, one unit is
  // 1080 / 10 = 108 pixels. Without a usable camera size or screen height the factor is 1.
  const float half = list.camera().orthographicSize;
  return half > 0 && Screen::height() > 0 ? static_cast<float>(Screen::height()) / (2 * half) : 1.0f;
}

void DrawScene(DrawList& list) {
  // This has to precede the line loop, since PixelsPerUnit reads the list's camera. Without a main
  // camera the list keeps the view it already has.
  if (Camera* cam = Camera::main()) {
    Vec3 p = cam->transform().position();
    list.SetCamera({{p.x, p.y}, cam->orthographicSize, 0});
  }
  for (SpriteRenderer* s : FindAll<SpriteRenderer>()) {
    if (!s->enabled()) continue;
    const Transform& t = s->transform();
    Vec2 size = Size2(t.lossyScale(), 1, 1);
    // Flipping negates instead of forcing a sign, so flipX on an object already mirrored by its
    // scale turns it back.
    if (s->flipX) size.x = -size.x;
    const std::string& name = s->sprite.empty() ? s->gameObject()->name() : s->sprite;
    list.Sprite(Space::World, InternSprite(name), t.position().xy(), size, Multiply(s->color, s->MaterialTint()),
                {0, s->sortingOrder}, t.rotation());
    // One order higher puts the light over its own sprite, on a level with sprites whose
    // sortingOrder is one more.
    if (const Material* m = s->drawnMaterial(); m && !m->vectors().empty())
      DrawMaterialPoints(list, *m, t.position().xy(), size, s->sortingOrder + 1);
  }
  for (LineRenderer* line : FindAll<LineRenderer>()) {
    const auto& pts = line->positions;
    if (!line->enabled() || pts.size() < 2) continue;
    const Transform& t = line->transform();
    const Color c = Multiply(line->color, line->MaterialTint());
    // Thin lines are held at one pixel so they stay visible: at 108 pixels a unit, width 0.05
    // gives 5.4, while 0.005 would give 0.54 and becomes 1.
    const float px = std::max(1.0f, line->width * PixelsPerUnit(list));
    auto at = [&](size_t i) { return (line->useWorldSpace ? pts[i] : t.TransformPoint(pts[i])).xy(); };
    // Four points make three segments, or four when looped; the modulo in the loop below then
    // joins the last point to the first.
    const size_t n = pts.size(), segments = line->loop ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) list.Line(Space::World, at(i), at((i + 1) % n), c, {0, line->sortingOrder}, px);
  }
  for (TrailRenderer* trail : FindAll<TrailRenderer>()) {
    const auto& pts = trail->points();
    if (!trail->enabled() || pts.size() < 2) continue;
    for (size_t i = 1; i < pts.size(); ++i) {
      // The size check above keeps the divisor at 1 or more. With five points k runs 0.25, 0.5,
      // 0.75, 1, so the width grows from 2.25 to 6 pixels while the alpha rises to the trail's
      // own.
      const float k = static_cast<float>(i) / static_cast<float>(pts.size() - 1);  // 1 at the head
      list.Line(Space::World, pts[i - 1].position.xy(), pts[i].position.xy(), WithAlpha(trail->color, trail->color.a * k),
                {0, trail->sortingOrder}, 1 + 5 * k);
    }
  }
  for (SkeletonAnimation* a : FindAll<SkeletonAnimation>()) {
    if (!a->enabled()) continue;
    const Transform& t = a->transform();
    Vec3 scale = t.lossyScale();
    const SkeletonData* data = a->Skeleton();
    const std::string& name = data && !data->name.empty() ? data->name : a->gameObject()->name();
    Vec2 pos = t.position().xy();
    Vec2 size = Size2(scale, kSkeletonWidth, kSkeletonHeight);
    // Only track 0 moves the picture. With no state or no entry on it, the default pose leaves the
    // box as it is.
    TrackEntry* e = a->state() ? a->state()->GetCurrent(0) : nullptr;
    const Animation* clip = e ? e->animation() : nullptr;
    // The playing clip moves the picture, so an attack shows on the frame its hit fires.
    const PoseOffset pose =
        clip ? EvaluatePose(PoseOf(*clip), e->AnimationTime(), clip->duration, FirstEventTime(*clip)) : PoseOffset{};
    // A mirrored skeleton needs its sideways shift and its turn mirrored too: with width -1, a
    // pose offset of 0.1 moves the picture by -0.1.
    const float facing = size.x < 0 ? -1.0f : 1.0f;
    const Vec2 at{pos.x + pose.offset.x * std::fabs(size.x) * facing, pos.y + pose.offset.y * std::fabs(size.y)};
    Color tint = a->color;
    tint.a *= pose.alpha;
    list.Sprite(Space::World, InternSprite(name), at, {size.x * pose.scale.x, size.y * pose.scale.y}, tint,
                {0, a->sortingOrder}, t.rotation() + pose.rotation * facing);
    if (clip) {
      TextStyle style;
      style.size = kTextMeshSize * 0.6f * std::fabs(scale.y);
      style.vAlign = VAlign::Top;
      // The label hangs from the box before the pose is applied, so it stays put while the picture
      // hops or shakes.
      list.Text(Space::World, clip->name, {pos.x, pos.y - std::fabs(size.y) * 0.5f}, {}, style, {0, a->sortingOrder + 1})
          .debugOnly = true;
    }
  }
  for (TextMesh* m : FindAll<TextMesh>()) {
    if (!m->enabled() || m->text.empty()) continue;
    const Transform& t = m->transform();
    TextStyle style;
    // fabs keeps the text height positive under a mirrored scale.
    style.size = kTextMeshSize * std::fabs(t.lossyScale().y);
    style.color = m->color;
    list.Text(Space::World, m->text, t.position().xy(), {}, style, {0, m->sortingOrder});
  }
}

HAlign HOf(ui::TextAnchor a) {
  switch (a) {
    case ui::TextAnchor::UpperLeft: case ui::TextAnchor::MiddleLeft: case ui::TextAnchor::LowerLeft:
      return HAlign::Left;
    case ui::TextAnchor::UpperRight: case ui::TextAnchor::MiddleRight: case ui::TextAnchor::LowerRight:
      return HAlign::Right;
    default:
      return HAlign::Center;
  }
}

VAlign VOf(ui::TextAnchor a) {
  switch (a) {
    case ui::TextAnchor::UpperLeft: case ui::TextAnchor::UpperCenter: case ui::TextAnchor::UpperRight:
      return VAlign::Top;
    case ui::TextAnchor::LowerLeft: case ui::TextAnchor::LowerCenter: case ui::TextAnchor::LowerRight:
      return VAlign::Bottom;
    default:
      return VAlign::Middle;
  }
}

FillMethod FillOf(ui::FillMethod m) {
  switch (m) {
    case ui::FillMethod::Horizontal: return FillMethod::Horizontal;
    case ui::FillMethod::Vertical: return FillMethod::Vertical;
    // Every other UI fill method becomes the same Radial here.
    default: return FillMethod::Radial;
  }
}

// The rectangle's centre, size, turn and scale on screen, from its world corners.
struct Placed {
  Vec2 center, size;
  float rotation = 0;
  float scale = 1;  // screen pixels per unit of the rectangle
  bool mirrored = false;  // a negative scale on one axis: a half turn that keeps "up" up
};

Placed Place(const ui::RectTransform& rt) {
  auto c = rt.GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
  Placed p;
  // The middle of a diagonal is the centre however the rectangle is turned.
  p.center = (c[0].xy() + c[2].xy()) * 0.5f;
  Vec2 across = c[3].xy() - c[0].xy(), up = c[1].xy() - c[0].xy();
  p.size = {across.Length(), up.Length()};
  p.rotation = std::atan2(across.y, across.x) * kRad2Deg;
  // Lengths lose the sign of a scale, so it is recovered from the cross product of the two edges.
  // Edges (100, 0) and (0, 50) give 5000; with the x scale negated the first is (-100, 0), the
  // product is -5000 and the rotation reads 180. Negating both axes gives a positive product
  // again, a plain half turn.
  p.mirrored = across.x * up.y - across.y * up.x < 0;
  float w = rt.rect().width;
  // A rectangle with almost no width would divide by zero, so it counts as unscaled.
  p.scale = w > 1e-6f ? p.size.x / w : 1.0f;
  return p;
}

// The screen rectangle every enabled RectMask2D above the object leaves open, if any.
bool MaskOf(const GameObject* go, ClipRect& out) {
  bool any = false;
  // The walk starts at the object itself, so its own mask clips it as well as those of its
  // ancestors.
  for (const GameObject* g = go; g; g = g->parent()) {
    auto* mask = g->GetComponent<ui::RectMask2D>();
    auto* rt = mask && mask->enabled() ? g->GetComponent<ui::RectTransform>() : nullptr;
    if (!rt) continue;
    auto c = rt->GetWorldCorners();
    // The clip is an upright rectangle, so a turned mask is widened to the bounds of its four
    // corners.
    float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
    for (const auto& v : c) {
      x0 = std::min(x0, v.x), y0 = std::min(y0, v.y);
      x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
    }
    ClipRect r{x0, y0, x1 - x0, y1 - y0};
    if (any) {
      float ax = std::max(out.x, r.x), ay = std::max(out.y, r.y);
      float bx = std::min(out.x + out.width, r.x + r.width), by = std::min(out.y + out.height, r.y + r.height);
      // Nested masks intersect: x ranges 0 to 100 and 50 to 200 leave x 50, width 50. Masks that
      // do not meet give a size of 0, not a negative one, and still count as a mask.
      r = {ax, ay, std::max(0.0f, bx - ax), std::max(0.0f, by - ay)};
    }
    out = r;
    any = true;
  }
  return any;
}

// A skeleton in a canvas: its picture in its rectangle, moved by the playing clip.
void DrawSkeletonGraphic(DrawList& list, const ui::SkeletonGraphic& skel, Vec2 center, Vec2 size, Color color,
                         SortKey key, float rotation) {
  TrackEntry* e = skel.ShownEntry();
  const Animation* clip = e ? e->animation() : nullptr;
  const PoseOffset pose =
      clip ? EvaluatePose(PoseOf(*clip), e->AnimationTime(), clip->duration, FirstEventTime(*clip)) : PoseOffset{};
  // size.x keeps its sign here, so a mirrored skeleton leans the other way without a separate
  // facing factor.
  const Vec2 at{center.x + pose.offset.x * size.x, center.y + pose.offset.y * std::fabs(size.y)};
  color.a *= pose.alpha;
  list.Sprite(Space::Screen, skel.PictureName(), at, {size.x * pose.scale.x, size.y * pose.scale.y}, color, key,
              rotation + pose.rotation);
  if (!clip) return;
  TextStyle style;
  // Eight per cent of the height, but at least 12: a rectangle 200 high gets 16.
  style.size = std::max(12.0f, std::fabs(size.y) * 0.08f);
  style.vAlign = VAlign::Top;
  list.Text(Space::Screen, clip->name, {center.x, center.y - std::fabs(size.y) * 0.5f}, {}, style,
            {key.layer, key.order + 1})
      .debugOnly = true;
}

// The largest size of the picture's shape inside `box`; the box itself without a picture.
Vec2 FitAspect(Vec2 box, const Image* picture) {
  if (!picture || picture->empty() || box.x <= 0 || box.y <= 0) return box;
  // The smaller ratio makes both sides fit. A 50 by 50 picture in a 200 by 100 box takes min(4, 2)
  // = 2 and becomes 100 by 100, so small pictures are enlarged too.
  const float k = std::min(box.x / static_cast<float>(picture->width), box.y / static_cast<float>(picture->height));
  return {static_cast<float>(picture->width) * k, static_cast<float>(picture->height) * k};
}

void DrawUi(DrawList& list) {
  static auto* items = new std::vector<ui::DrawItem>();
  ui::CollectDrawList(*items);
  for (const ui::DrawItem& item : *items) {
    ui::Graphic* g = item.graphic;
    ui::RectTransform* rt = g ? g->rectTransform() : nullptr;
    if (!rt) continue;
    Color color = g->drawnColor();
    // Fully transparent graphics leave before the corner and mask work, and before a clip is
    // pushed.
    if (color.a <= 0) continue;
    const Placed p = Place(*rt);
    const SortKey key{0, item.sortingOrder};
    ClipRect clip;
    const bool clipped = MaskOf(g->gameObject(), clip);
    // Must be matched by the PopClip at the end of the loop body, so nothing between the two may
    // continue or return.
    if (clipped) list.PushClip(clip);
    if (auto* text = dynamic_cast<ui::Text*>(g)) {
      // Labels without tags are drawn as they are: no string is built for them.
      const bool tagged = text->supportRichText && text->text().find('<') != std::string::npos;
      TextStyle style;
      // The font size is in the rectangle's units: 20 at a scale of 1.5 becomes 30 pixels.
      style.size = static_cast<float>(text->fontSize()) * p.scale;
      style.color = color;
      style.hAlign = HOf(text->alignment);
      style.vAlign = VOf(text->alignment);
      if (!text->font.empty()) style.font = InternFont(text->font);
      if (tagged) {
        list.Text(Space::Screen, text->PlainText(), p.center, p.size, style, key).greyed = item.greyed;
      } else if (!text->text().empty()) {
        list.Text(Space::Screen, text->text(), p.center, p.size, style, key).greyed = item.greyed;
      }
    } else if (auto* skel = dynamic_cast<ui::SkeletonGraphic*>(g)) {
      // A skeleton faces left by its scale: drawn mirrored, not upside down.
      const Vec2 size = p.mirrored ? Vec2{-p.size.x, p.size.y} : p.size;
      // With the x scale at -1 the rotation reads 180; taking 180 off leaves 0, and the negative
      // width alone does the mirroring.
      DrawSkeletonGraphic(list, *skel, p.center, size, color, key, p.mirrored ? p.rotation - 180 : p.rotation);
    } else if (auto* image = dynamic_cast<ui::Image*>(g)) {
      Vec2 size = p.size;
      SpriteId sprite = kNoSprite;
      if (!image->sprite().empty()) {
        sprite = InternSprite(image->sprite());
        // A downloaded picture keeps its shape inside the rectangle when asked to.
        if (image->preserveAspect) size = FitAspect(size, PictureOf(sprite).get());
      }
      // An image without a sprite is a plain rectangle over its full box; only a sprite uses the
      // size fitted to its picture. Greying and fill are then set on the command just added.
      DrawCmd& cmd = sprite == kNoSprite ? list.Rect(Space::Screen, p.center, p.size, color, key, p.rotation)
                                         : list.Sprite(Space::Screen, sprite, p.center, size, color, key, p.rotation);
      cmd.greyed = item.greyed;
      if (image->type == ui::ImageType::Filled) {
        cmd.fill = FillOf(image->fillMethod);
        cmd.fillAmount = image->fillAmount();
      }
    } else {
      list.Rect(Space::Screen, p.center, p.size, color, key, p.rotation).greyed = item.greyed;
    }
    if (clipped) list.PopClip();
  }
}

}  // namespace

int RegisterSceneProducer() { return RegisterProducer(DrawScene); }
int RegisterUiProducer() { return RegisterProducer(DrawUi); }

}  // namespace engine::gfx
