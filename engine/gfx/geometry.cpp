/*
 * Turns draw commands into coloured triangles in target pixels. ToScreen carries a command through
 * a ViewMap into screen pixels with y up, OnTarget can then reject it by its bounds, and
 * Tessellate or the Append functions push its triangles onto the caller's vector. All of them
 * compute with y up; the flip to y down happens in MakeVertex alone. No state is kept between
 * calls, and the vector is only added to, so triangles stay in the order of the calls.
 */
#include "engine/gfx/geometry.h"

#include <algorithm>
#include <cmath>

namespace engine::gfx {
namespace {

uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

// Only y is turned over here: on a target 600 high, screen y 100 becomes 500. The texture v is
// stored as given, so callers must pass it already running down.
Vertex MakeVertex(Vec2 screen, float targetHeight, Color c, Vec2 uv) {
  Vertex v;
  v.x = screen.x;
  v.y = targetHeight - screen.y;
  v.r = Channel(c.r);
  v.g = Channel(c.g);
  v.b = Channel(c.b);
  v.a = Channel(c.a);
  v.u = uv.x;
  v.v = uv.y;
  return v;
}

// Turns a local point about the origin, then moves it to the centre. Positive angles go
// counter-clockwise while y is up: at 90 degrees, local (1, 0) lands one above the centre.
struct Frame2 {
  Vec2 center;
  float c = 1, s = 0;
  Vec2 Apply(Vec2 local) const { return {center.x + local.x * c - local.y * s, center.y + local.x * s + local.y * c}; }
};

Frame2 MakeFrame(Vec2 center, float rotation) {
  float r = rotation * kDeg2Rad;
  return {center, std::cos(r), std::sin(r)};
}

// A quad given by its local corners (y up) around a frame; texture v runs down.
void LocalQuad(const Frame2& f, Vec2 lo, Vec2 hi, Color color, float targetHeight, std::vector<Vertex>& out) {
  Vertex a = MakeVertex(f.Apply({lo.x, lo.y}), targetHeight, color, {0, 1});
  Vertex b = MakeVertex(f.Apply({hi.x, lo.y}), targetHeight, color, {1, 1});
  Vertex c = MakeVertex(f.Apply({hi.x, hi.y}), targetHeight, color, {1, 0});
  Vertex d = MakeVertex(f.Apply({lo.x, hi.y}), targetHeight, color, {0, 0});
  out.insert(out.end(), {a, b, c, a, c, d});
}

// One and a half segments per pixel of radius: 20 gives 30. Radii up to 8 get 12, those from 64
// get 96.
int CircleSegments(float radius) { return std::clamp(static_cast<int>(radius * 1.5f), 12, 96); }

}  // namespace

ViewMap ViewMap::Make(const CameraView& camera, Vec2 target) {
  ViewMap m;
  m.camera = camera;
  m.target = {target.x > 0 ? target.x : 1, target.y > 0 ? target.y : 1};
  float size = camera.orthographicSize > 1e-6f ? camera.orthographicSize : 1e-6f;
  float aspect = camera.aspect > 0 ? camera.aspect : m.target.x / m.target.y;
  // The orthographic size is half the visible height: size 5 on 800 x 600, with no aspect set on
  // the camera, gives 600 / 10 = 60 pixels per unit on both axes. A camera aspect unlike the
  // target's makes the two scales differ.
  m.pixelsPerUnit = {m.target.x / (2 * size * aspect), m.target.y / (2 * size)};
  return m;
}

Vec2 ViewMap::WorldToScreen(Vec2 world) const {
  return {(world.x - camera.center.x) * pixelsPerUnit.x + target.x * 0.5f,
          (world.y - camera.center.y) * pixelsPerUnit.y + target.y * 0.5f};
}

Vec2 ViewMap::ScreenToWorld(Vec2 screen) const {
  return {(screen.x - target.x * 0.5f) / pixelsPerUnit.x + camera.center.x,
          (screen.y - target.y * 0.5f) / pixelsPerUnit.y + camera.center.y};
}

ScreenShape ToScreen(const DrawCmd& cmd, const ViewMap& map) {
  ScreenShape s;
  s.rotation = cmd.rotation;
  // Thickness counts as pixels in both spaces, so a world outline keeps its width when the camera
  // zooms.
  s.thickness = cmd.thickness;
  if (cmd.space == Space::Screen) {
    s.center = cmd.center;
    s.size = cmd.size;
    s.to = cmd.to;
    s.radius = cmd.radius;
    s.fontSize = cmd.fontSize;
    return s;
  }
  const Vec2 ppu = map.pixelsPerUnit;
  s.center = map.WorldToScreen(cmd.center);
  s.to = map.WorldToScreen(cmd.to);
  s.size = {cmd.size.x * ppu.x, cmd.size.y * ppu.y};
  // Radius and font size follow the vertical scale alone, so a circle stays round even when the
  // two scales differ.
  s.radius = cmd.radius * ppu.y;
  s.fontSize = cmd.fontSize * ppu.y;
  return s;
}

bool OnTarget(const DrawCmd& cmd, const ScreenShape& s, Vec2 target) {
  Vec2 lo, hi;
  switch (cmd.kind) {
    case Kind::Text:
      return true;
    case Kind::Line:
      lo = {std::min(s.center.x, s.to.x) - s.thickness, std::min(s.center.y, s.to.y) - s.thickness};
      hi = {std::max(s.center.x, s.to.x) + s.thickness, std::max(s.center.y, s.to.y) + s.thickness};
      break;
    case Kind::Circle:
      lo = {s.center.x - s.radius, s.center.y - s.radius};
      hi = {s.center.x + s.radius, s.center.y + s.radius};
      break;
    default: {
      // The half diagonal bounds any rotation.
      float r = 0.5f * std::sqrt(s.size.x * s.size.x + s.size.y * s.size.y) + s.thickness;
      lo = {s.center.x - r, s.center.y - r};
      hi = {s.center.x + r, s.center.y + r};
    }
  }
  // Touching the edge counts as on the target. Only bounds are compared, so a slanted line passing
  // just outside a corner may still be kept.
  return hi.x >= 0 && hi.y >= 0 && lo.x <= target.x && lo.y <= target.y;
}

// With the centre at x 100, a box 80 wide and text 30 wide, x is 60 for left, 85 for centre and
// 110 for right. Text larger than the box is not cut; it runs past the side it is not aligned to.
ClipRect PlaceText(const DrawCmd& cmd, const ScreenShape& s, Vec2 textSize) {
  float bw = std::fabs(s.size.x), bh = std::fabs(s.size.y);
  float x = 0, y = 0;
  switch (cmd.hAlign) {
    case HAlign::Left: x = s.center.x - bw * 0.5f; break;
    case HAlign::Center: x = s.center.x - textSize.x * 0.5f; break;
    case HAlign::Right: x = s.center.x + bw * 0.5f - textSize.x; break;
  }
  switch (cmd.vAlign) {
    case VAlign::Top: y = s.center.y + bh * 0.5f - textSize.y; break;
    case VAlign::Middle: y = s.center.y - textSize.y * 0.5f; break;
    case VAlign::Bottom: y = s.center.y - bh * 0.5f; break;
  }
  return {x, y, textSize.x, textSize.y};
}

int FillPolygon(FillMethod fill, float amount, Vec2 (&pts)[8]) {
  if (fill == FillMethod::None) amount = 1;
  amount = Clamp01(amount);
  if (amount <= 0) return 0;
  switch (fill) {
    case FillMethod::None:
    case FillMethod::Horizontal:
      pts[0] = {0, 0}, pts[1] = {amount, 0}, pts[2] = {amount, 1}, pts[3] = {0, 1};
      return 4;
    case FillMethod::Vertical:
      pts[0] = {0, 0}, pts[1] = {1, 0}, pts[2] = {1, amount}, pts[3] = {0, amount};
      return 4;
    case FillMethod::Radial: {
      // Clockwise from the top: the centre, the top middle, every corner passed, the end.
      auto boundary = [](float angle) {
        Vec2 d{std::sin(angle), std::cos(angle)};
        // Stretches the direction until its longer part is 0.5, which puts the point on the
        // square's edge: 45 degrees gives the corner (1, 1). The longer part of a unit vector is
        // at least about 0.7, so this never divides by zero.
        float t = 0.5f / std::max(std::fabs(d.x), std::fabs(d.y));
        return Vec2{0.5f + d.x * t, 0.5f + d.y * t};
      };
      const float end = amount * 2 * 3.14159265358979f;
      int n = 0;
      pts[n++] = {0.5f, 0.5f};
      pts[n++] = {0.5f, 1};
      static constexpr Vec2 kCorners[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
      for (int i = 0; i < 4; ++i) {
        float cornerAngle = (0.25f + 0.5f * static_cast<float>(i)) * 3.14159265358979f;
        // A corner exactly at the end angle is left to boundary(), so it is not added twice. At
        // amount 0.5 the end is 180 degrees: the corners at 45 and 135 go in, then (0.5, 0), five
        // points with the first two. A full turn makes seven, within the array's eight.
        if (cornerAngle >= end) break;
        pts[n++] = kCorners[i];
      }
      pts[n++] = boundary(end);
      return n;
    }
  }
  return 0;
}

void AppendQuad(Vec2 center, Vec2 size, float rotation, Color color, FillMethod fill, float amount,
                float targetHeight, std::vector<Vertex>& out) {
  AppendQuad(center, size, rotation, color, fill, amount, targetHeight, UvRect{}, out);
}

void AppendQuad(Vec2 center, Vec2 size, float rotation, Color color, FillMethod fill, float amount,
                float targetHeight, const UvRect& texture, std::vector<Vertex>& out) {
  Vec2 pts[8];
  int n = FillPolygon(fill, amount, pts);
  if (n < 3) return;
  Frame2 f = MakeFrame(center, rotation);
  // A negative width mirrors the texture, not the geometry: a horizontal fill of 0.25 still covers
  // the left quarter, but its u runs from 1 to 0.75. A negative height keeps its sign and turns
  // the quad upside down.
  const bool mirror = size.x < 0;
  const float w = std::fabs(size.x), h = size.y;
  auto corner = [&](Vec2 p) {
    Vec2 local{(p.x - 0.5f) * w, (p.y - 0.5f) * h};
    const float u = mirror ? 1 - p.x : p.x, v = 1 - p.y;
    Vec2 uv{texture.u0 + (texture.u1 - texture.u0) * u, texture.v0 + (texture.v1 - texture.v0) * v};
    return MakeVertex(f.Apply(local), targetHeight, color, uv);
  };
  if (fill == FillMethod::None && n == 4) {
    // A plain quad: two triangles.
    Vertex a = corner(pts[0]), b = corner(pts[1]), c = corner(pts[2]), d = corner(pts[3]);
    out.insert(out.end(), {a, b, c, a, c, d});
    return;
  }
  // The rectangles are convex and the radial shape is seen whole from its centre, so a fan around
  // the first point covers them without overlap, n points giving n - 2 triangles.
  Vertex first = corner(pts[0]);
  for (int i = 1; i + 1 < n; ++i) out.insert(out.end(), {first, corner(pts[i]), corner(pts[i + 1])});
}

void Tessellate(const DrawCmd& cmd, const ScreenShape& s, float targetHeight, std::vector<Vertex>& out) {
  const Color color = cmd.color;
  switch (cmd.kind) {
    case Kind::Rect:
    case Kind::Sprite: {
      if (cmd.kind == Kind::Sprite || cmd.filled) {
        AppendQuad(s.center, s.size, s.rotation, color, cmd.fill, cmd.fillAmount, targetHeight, out);
        return;
      }
      // Outline inside the rectangle; the four strips do not overlap, so alpha stays even.
      Frame2 f = MakeFrame(s.center, s.rotation);
      float hw = std::fabs(s.size.x) * 0.5f, hh = std::fabs(s.size.y) * 0.5f;
      // Capped at half the shorter side, so opposite strips can meet but not cross. A 100 x 40 box
      // with thickness 5 gets full-width strips at y 15..20 and -20..-15, and side strips only
      // between them.
      float t = std::min({s.thickness, hw, hh});
      if (t <= 0) return;
      LocalQuad(f, {-hw, hh - t}, {hw, hh}, color, targetHeight, out);
      LocalQuad(f, {-hw, -hh}, {hw, -hh + t}, color, targetHeight, out);
      LocalQuad(f, {-hw, -hh + t}, {-hw + t, hh - t}, color, targetHeight, out);
      LocalQuad(f, {hw - t, -hh + t}, {hw, hh - t}, color, targetHeight, out);
      return;
    }
    case Kind::Circle: {
      if (s.radius <= 0) return;
      const int n = CircleSegments(s.radius);
      const float step = 2 * 3.14159265358979f / static_cast<float>(n);
      auto at = [&](float r, int i) {
        float a = step * static_cast<float>(i);
        return Vec2{s.center.x + r * std::cos(a), s.center.y + r * std::sin(a)};
      };
      if (cmd.filled) {
        Vertex c = MakeVertex(s.center, targetHeight, color, {});
        for (int i = 0; i < n; ++i)
          out.insert(out.end(), {c, MakeVertex(at(s.radius, i), targetHeight, color, {}),
                                 MakeVertex(at(s.radius, i + 1), targetHeight, color, {})});
        return;
      }
      // A thickness of the radius or more puts the inner edge at the centre, which closes the ring
      // into a disc.
      float inner = std::max(0.0f, s.radius - s.thickness);
      for (int i = 0; i < n; ++i) {
        Vertex a = MakeVertex(at(inner, i), targetHeight, color, {});
        Vertex b = MakeVertex(at(s.radius, i), targetHeight, color, {});
        Vertex c = MakeVertex(at(s.radius, i + 1), targetHeight, color, {});
        Vertex d = MakeVertex(at(inner, i + 1), targetHeight, color, {});
        out.insert(out.end(), {a, b, c, a, c, d});
      }
      return;
    }
    case Kind::Line: {
      Vec2 d = s.to - s.center;
      float len = d.Length();
      if (len <= 1e-6f) return;
      // Points across the line and is half its width long; dividing by len is why very short lines
      // were dropped above. From (0, 0) to (30, 40) at thickness 4 it is (-1.6, 1.2), 2 pixels to
      // each side.
      Vec2 n = Vec2{-d.y, d.x} * (std::max(s.thickness, 1.0f) * 0.5f / len);
      Vertex a = MakeVertex(s.center - n, targetHeight, color, {});
      Vertex b = MakeVertex(s.to - n, targetHeight, color, {});
      Vertex c = MakeVertex(s.to + n, targetHeight, color, {});
      Vertex e = MakeVertex(s.center + n, targetHeight, color, {});
      out.insert(out.end(), {a, b, c, a, c, e});
      return;
    }
    case Kind::Text:
      return;  // laid out by the renderer, which knows the glyphs
  }
}

void AppendRoundedShape(Vec2 center, Vec2 halfSize, float radius, bool ellipse, float rotation, Color color,
                        float ring, float targetHeight, Vec2 uv, std::vector<Vertex>& out) {
  const float hw = std::fabs(halfSize.x), hh = std::fabs(halfSize.y);
  if (hw <= 0 || hh <= 0) return;
  constexpr int kCorner = 6;        // segments per rounded corner
  constexpr int kMax = 4 * (kCorner + 1);
  Vec2 outer[kMax], inner[kMax];
  int n = 0;
  auto path = [&](float w, float h, float r, Vec2* pts) {
    int k = 0;
    if (ellipse) {
      for (int i = 0; i < kMax; ++i) {
        float a = 2 * 3.14159265358979f * static_cast<float>(i) / kMax;
        pts[k++] = {w * std::cos(a), h * std::sin(a)};
      }
      return k;
    }
    // A radius above half the shorter side is cut to it, which gives fully round ends. At radius 0
    // the seven points of a corner coincide but are still written: both kinds of path must yield
    // kMax points, so that outer and inner pair up by index.
    r = std::clamp(r, 0.0f, std::min(w, h));
    const Vec2 corners[4] = {{w - r, h - r}, {-w + r, h - r}, {-w + r, -h + r}, {w - r, -h + r}};
    for (int c = 0; c < 4; ++c)
      for (int i = 0; i <= kCorner; ++i) {
        // Corner c sweeps the quarter turn that starts at c * 90 degrees, so the order of
        // `corners` matters: c = 1 with i = 3 is 135 degrees, the middle of the top-left arc.
        float a = (static_cast<float>(c) + static_cast<float>(i) / kCorner) * 0.5f * 3.14159265358979f;
        pts[k++] = {corners[c].x + r * std::cos(a), corners[c].y + r * std::sin(a)};
      }
    return k;
  };
  n = path(hw, hh, radius, outer);
  const Frame2 f = MakeFrame(center, rotation);
  auto v = [&](Vec2 p) { return MakeVertex(f.Apply(p), targetHeight, color, uv); };
  if (ring <= 0 && ellipse) {
    const Vertex c = v({0, 0});
    for (int i = 0; i < n; ++i) out.insert(out.end(), {c, v(outer[i]), v(outer[(i + 1) % n])});
    return;
  }
  if (ring <= 0) {
    // Three rectangles and a small fan per corner, not one fan from the middle: a
    // rasteriser that walks each triangle's bounds (SDL's software one) then visits
    // about the shape's area once instead of several times, and takes the rectangles
    // as plain fills.
    const float r = std::clamp(radius, 0.0f, std::min(hw, hh));
    auto quad = [&](Vec2 lo, Vec2 hi) {
      if (hi.x <= lo.x || hi.y <= lo.y) return;
      const Vertex a = v(lo), b = v({hi.x, lo.y}), c = v(hi), d = v({lo.x, hi.y});
      out.insert(out.end(), {a, b, c, a, c, d});
    };
    // The inner edges, where rectangles meet the corners; unturned, on whole pixels, so
    // no pixel's centre lies on an edge two parts share.
    float left = -hw + r, right = hw - r, bottom = -hh + r, top = hh - r;
    if (rotation == 0 && r > 0) {
      // Rounds the position on the target, then gives it back relative to the centre: centre 10.7
      // and edge 42 make 53 - 10.7 = 42.3.
      auto snap = [](float c, float at, float lo, float hi) { return std::clamp(std::round(c + at) - c, lo, hi); };
      left = snap(center.x, left, -hw, hw), right = std::max(left, snap(center.x, right, -hw, hw));
      bottom = snap(center.y, bottom, -hh, hh), top = std::max(bottom, snap(center.y, top, -hh, hh));
    }
    quad({left, -hh}, {right, hh});
    quad({-hw, bottom}, {left, top});
    quad({right, bottom}, {hw, top});
    if (r <= 0) return;
    const Vec2 mids[4] = {{right, top}, {left, top}, {left, bottom}, {right, bottom}};
    for (int c = 0; c < 4; ++c) {
      const Vec2 m = mids[c];
      // Snapping moves the corner's centre but not the shape's edge, so the arc's reach is
      // measured anew on each axis: with half width 50 and `right` at 42.3 it is 7.7. Using r
      // instead would leave the arc short of the outer edge or past it.
      const Vec2 reach{c == 0 || c == 3 ? hw - m.x : m.x + hw, c < 2 ? hh - m.y : m.y + hh};
      const Vertex mid = v(m);
      auto arc = [&](int i) {
        const float a = (static_cast<float>(c) + static_cast<float>(i) / kCorner) * 0.5f * 3.14159265358979f;
        return v({m.x + reach.x * std::cos(a), m.y + reach.y * std::sin(a)});
      };
      for (int i = 0; i < kCorner; ++i) out.insert(out.end(), {mid, arc(i), arc(i + 1)});
    }
    return;
  }
  const float t = std::min({ring, hw, hh});
  // Taking the ring's width off the radius too keeps the band even around a corner: radius 10 with
  // ring 4 leaves 6 inside. A ring as wide as the radius or wider gets square inner corners.
  path(hw - t, hh - t, std::max(radius - t, 0.0f), inner);
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    const Vertex a = v(outer[i]), b = v(outer[j]), c = v(inner[j]), d = v(inner[i]);
    out.insert(out.end(), {a, b, c, a, c, d});
  }
}

}  // namespace engine::gfx
