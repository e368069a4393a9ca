#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/gfx/draw_list.h"

namespace engine::gfx {

// A triangle corner for the renderer: target pixels with y down, a colour and texture
// coordinates. Laid out as SDL_Vertex is, so a backend can hand the array over as is.
struct Vertex {
  float x = 0, y = 0;
  uint8_t r = 255, g = 255, b = 255, a = 255;
  float u = 0, v = 0;
};

// Maps a camera's world onto a target of `target` pixels.
struct ViewMap {
  CameraView camera;
  Vec2 target{1, 1};
  Vec2 pixelsPerUnit{1, 1};

  static ViewMap Make(const CameraView& camera, Vec2 target);
  // Screen points are pixels from the bottom-left corner, y up.
  Vec2 WorldToScreen(Vec2 world) const;
  Vec2 ScreenToWorld(Vec2 screen) const;
};

// A command's shape in screen pixels (y up).
struct ScreenShape {
  Vec2 center{};
  Vec2 size{};
  Vec2 to{};
  float radius = 0;
  float rotation = 0;
  float fontSize = 0;
  float thickness = 1;
};

ScreenShape ToScreen(const DrawCmd& cmd, const ViewMap& map);
// False when a rect, sprite, circle or line lies wholly off the target. Text is always
// kept (its size is known only once it is laid out).
bool OnTarget(const DrawCmd& cmd, const ScreenShape& shape, Vec2 target);

// The text's own rectangle (bottom-left corner and size, y up) in a box of the shape,
// by the command's alignment. An unbounded box aligns to its centre point.
ClipRect PlaceText(const DrawCmd& cmd, const ScreenShape& shape, Vec2 textSize);

// Appends the triangles of a shape (rect, sprite quad, circle or line) to `out`, for a
// target `targetHeight` pixels high. A sprite's quad carries texture coordinates 0..1.
void Tessellate(const DrawCmd& cmd, const ScreenShape& shape, float targetHeight, std::vector<Vertex>& out);
// One filled quad (a text, a sprite) with the given fill; texture coordinates 0..1.
void AppendQuad(Vec2 center, Vec2 size, float rotation, Color color, FillMethod fill, float amount,
                float targetHeight, std::vector<Vertex>& out);
// A part of a texture (a cell of an atlas): u runs right, v runs down.
struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};
// The same with the texture coordinates mapped into `texture`.
void AppendQuad(Vec2 center, Vec2 size, float rotation, Color color, FillMethod fill, float amount,
                float targetHeight, const UvRect& texture, std::vector<Vertex>& out);
// A rectangle with rounded corners of `radius` pixels (or the ellipse in it), filled or,
// with `ring` above 0, as an outline that wide; every corner at the texture point `uv`.
void AppendRoundedShape(Vec2 center, Vec2 halfSize, float radius, bool ellipse, float rotation, Color color,
                        float ring, float targetHeight, Vec2 uv, std::vector<Vertex>& out);

// The visible part of a unit square for a fill, as a fan around the first point, in
// square coordinates (0..1, y up). Returns the number of points (0 when nothing shows).
int FillPolygon(FillMethod fill, float amount, Vec2 (&points)[8]);

}  // namespace engine::gfx
