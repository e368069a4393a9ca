/*
 * Tests the path from recorded draw commands to triangles. A DrawList takes shapes, texts and
 * clips and yields a sorted drawing order; a ViewMap turns each command into a shape in target
 * pixels; culling, text placement and tessellation then work from that shape. Positions have y
 * pointing up until the vertices are made, where y is flipped to point down. The producer test
 * also uses a registry that outlives a single test, so it has to remove what it registers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/gfx/draw_list.h"
#include "engine/gfx/geometry.h"

using namespace engine;
using namespace engine::gfx;

namespace {

// The order in which commands tagged by their x come out of a list.
std::vector<int> DrawnOrder(const DrawList& list) {
  // Sorted() yields indexes into commands(), which stays in submission order. Each test therefore
  // gives its shapes distinct whole x values to recognise them by.
  std::vector<int> out;
  for (uint32_t i : list.Sorted()) out.push_back(static_cast<int>(list.commands()[i].center.x));
  return out;
}

// World commands by layer: 5 is in layer -1; layer 0 holds 2 at order -3, then 1, 4 and 7, which
// share order 2 and keep their submission order; 3 is in layer 1, so its order of -100 does not
// pull it forward. The two screen commands follow, again in submission order.
TEST(DrawListTest, SortsByLayerThenOrderThenSubmissionWithScreenOnTop) {
  DrawList list;
  const Color c{1, 1, 1, 1};
  list.Rect(Space::Screen, {0, 0}, {1, 1}, c, {-5, -5});  // screen first despite the lowest key
  list.Rect(Space::World, {1, 0}, {1, 1}, c, {0, 2});
  list.Rect(Space::World, {2, 0}, {1, 1}, c, {0, -3});
  list.Rect(Space::World, {3, 0}, {1, 1}, c, {1, -100});
  list.Rect(Space::World, {4, 0}, {1, 1}, c, {0, 2});  // ties with 1: after it
  list.Rect(Space::World, {5, 0}, {1, 1}, c, {-1, 50});
  list.Rect(Space::Screen, {6, 0}, {1, 1}, c, {-5, -5});
  list.Rect(Space::World, {7, 0}, {1, 1}, c, {0, 2});
  EXPECT_EQ(DrawnOrder(list), (std::vector<int>{5, 2, 1, 4, 7, 3, 0, 6}));
}

// The order within a layer must use the whole 32-bit signed range: INT32_MIN comes before 0 and
// INT32_MAX after it, with no wrap-around. Layers have a narrower range, and one outside it must
// still sort at the matching end.
TEST(DrawListTest, ExtremeKeysKeepTheirOrder) {
  DrawList list;
  const Color c{1, 1, 1, 1};
  list.Rect(Space::World, {0, 0}, {1, 1}, c, {0, INT32_MAX});
  list.Rect(Space::World, {1, 0}, {1, 1}, c, {0, INT32_MIN});
  list.Rect(Space::World, {2, 0}, {1, 1}, c, {0, 0});
  list.Rect(Space::World, {3, 0}, {1, 1}, c, {100000, 0});   // beyond the layer range: clamped to the top
  list.Rect(Space::World, {4, 0}, {1, 1}, c, {-100000, 0});  // and to the bottom
  EXPECT_EQ(DrawnOrder(list), (std::vector<int>{4, 1, 2, 0, 3}));
}

// The first DrawnOrder call makes the list sort once, so the second shows that adding a command
// discards the earlier result. Clear must also put the camera back to its default, not just drop
// the commands.
TEST(DrawListTest, SortIsRedoneAfterAnAddAndClearKeepsNothing) {
  DrawList list;
  const Color c{1, 1, 1, 1};
  list.Rect(Space::World, {1, 0}, {1, 1}, c, {0, 1});
  EXPECT_EQ(DrawnOrder(list), (std::vector<int>{1}));
  list.Rect(Space::World, {0, 0}, {1, 1}, c, {0, 0});
  EXPECT_EQ(DrawnOrder(list), (std::vector<int>{0, 1}));
  list.SetCamera({{3, 4}, 7, 0});
  list.Clear();
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(list.Sorted().empty());
  EXPECT_EQ(list.camera().center, (Vec2{0, 0}));
}

TEST(DrawListTest, TextsAreStoredInTheListAndSurviveLaterAdds) {
  DrawList list;
  std::string a = "Night 3";
  const DrawCmd& first = list.Text(Space::Screen, a, {10, 10}, {}, {}, {});
  // Only the offset is kept from the returned reference. The command is looked up again by index
  // after the 200 adds, so the test does not rely on the reference outliving them.
  const uint32_t firstOffset = first.textOffset;
  a = "changed";  // the list owns its copy
  for (int i = 0; i < 200; ++i) list.Text(Space::Screen, "gold " + std::to_string(i), {}, {}, {}, {});
  EXPECT_EQ(list.TextOf(list.commands()[0]), "Night 3");
  EXPECT_EQ(list.commands()[0].textOffset, firstOffset);
  // Index 0 is the title, so the loop's last text, made with i = 199, sits at index 200.
  EXPECT_EQ(list.TextOf(list.commands()[200]), "gold 199");
}

TEST(DrawListTest, ClipsNestByIntersectionAndEndAtPop) {
  DrawList list;
  const Color c{1, 1, 1, 1};
  list.PushClip({0, 0, 100, 100});
  list.Rect(Space::Screen, {}, {1, 1}, c, {});
  list.PushClip({50, 20, 100, 100});
  list.Rect(Space::Screen, {}, {1, 1}, c, {});
  list.PopClip();
  list.Rect(Space::Screen, {}, {1, 1}, c, {});
  list.PopClip();
  list.PopClip();  // one too many: harmless
  list.Rect(Space::Screen, {}, {1, 1}, c, {});
  const auto& cmds = list.commands();
  ASSERT_EQ(cmds.size(), 4u);
  EXPECT_TRUE(cmds[0].clipped);
  EXPECT_FLOAT_EQ(cmds[1].clip.x, 50);
  EXPECT_FLOAT_EQ(cmds[1].clip.y, 20);
  EXPECT_FLOAT_EQ(cmds[1].clip.width, 50);
  EXPECT_FLOAT_EQ(cmds[1].clip.height, 80);
  EXPECT_FLOAT_EQ(cmds[2].clip.width, 100);
  EXPECT_FALSE(cmds[3].clipped);
}

TEST(DrawListTest, SpritesAndFontsAreInternedOnce) {
  SpriteId a = InternSprite("boss_1");
  // The name is built at run time so that equal ids show a comparison by content, not by the
  // address of a literal.
  EXPECT_EQ(InternSprite(std::string("boss_") + "1"), a);
  EXPECT_NE(InternSprite("boss_2"), a);
  EXPECT_EQ(SpriteName(a), "boss_1");
  // Ids that were never handed out, negative or far too large, give an empty name instead of
  // reading out of bounds.
  EXPECT_EQ(SpriteName(-1), "");
  EXPECT_EQ(SpriteName(1 << 30), "");
  DrawList list;
  EXPECT_EQ(list.Sprite(Space::World, "boss_1", {}, {1, 1}, {}, {}).sprite, a);
  EXPECT_EQ(FontPath(InternFont("/x/y.ttf")), "/x/y.ttf");
}

TEST(DrawListTest, ProducersRunInOrderAndMayUnregisterWhileCollecting) {
  std::vector<int> ran;
  // Declared before the first producer because that lambda captures it by reference; it receives
  // its real id only when the second one is registered.
  int second = 0;
  int first = RegisterProducer([&](DrawList& l) {
    ran.push_back(1);
    l.Rect(Space::World, {1, 0}, {1, 1}, {}, {});
    UnregisterProducer(second);  // removed mid-collect: skipped this time already
  });
  second = RegisterProducer([&](DrawList&) { ran.push_back(2); });
  int third = RegisterProducer([&](DrawList& l) {
    ran.push_back(3);
    l.Rect(Space::World, {3, 0}, {1, 1}, {}, {});
  });
  DrawList& frame = CollectFrame();
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
  EXPECT_EQ(DrawnOrder(frame), (std::vector<int>{1, 3}));
  EXPECT_EQ(&CurrentFrame(), &frame);
  // The producers capture locals of this test by reference, so they must be gone before it
  // returns. The count of zero also requires that no other test has left a producer registered.
  UnregisterProducer(first);
  UnregisterProducer(third);
  EXPECT_EQ(ProducerCount(), 0);
  EXPECT_TRUE(CollectFrame().empty());  // the last frame's commands are gone
}

// The same name must give the same colour whichever string object holds it. Channels are cut into
// steps of 1/20 before comparing, so near-equal colours count as one, and two collisions among the
// 20 names are tolerated.
TEST(DrawListTest, NameColoursAreStableOpaqueAndMostlyDistinct) {
  EXPECT_EQ(ColorFromName("Boss"), ColorFromName(std::string("Bo") + "ss"));
  std::set<std::tuple<int, int, int>> seen;
  const char* names[] = {"Bed", "Door", "Gun", "Trap", "Mine", "ATM", "Solar", "Repair", "Siren", "Cross",
                         "Boss", "Player", "Bot1", "Bot2", "Bot3", "Room1", "Room2", "Tile", "HUD", "Coin"};
  for (const char* n : names) {
    Color c = ColorFromName(n);
    EXPECT_EQ(c.a, 1.0f);
    for (float v : {c.r, c.g, c.b}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LE(v, 1.0f);
    }
    EXPECT_GE(std::max({c.r, c.g, c.b}), 0.69f) << n << " is too dark to read";
    seen.insert({static_cast<int>(c.r * 20), static_cast<int>(c.g * 20), static_cast<int>(c.b * 20)});
  }
  EXPECT_GE(seen.size(), 18u);
}

// ---------------------------------------------------------------- mapping

TEST(ViewMapTest, WorldToScreenFollowsTheCamera) {
  // 540 x 960 target, 5 units half height: 96 pixels per unit both ways.
  ViewMap m = ViewMap::Make({{2, -1}, 5, 0}, {540, 960});
  EXPECT_FLOAT_EQ(m.pixelsPerUnit.x, 96);
  EXPECT_FLOAT_EQ(m.pixelsPerUnit.y, 96);
  struct Case {
    Vec2 world, screen;
  };
  // The camera's centre lands in the middle of the target, (270, 480). Five units up or down is 5
  // * 96 = 480 pixels, the top or bottom edge; 2.8125 units left is 270 pixels, the left edge. The
  // point (3, 0) is one unit right and one up, so 96 is added to both. Each result is mapped back
  // to prove the inverse.
  for (Case c : {Case{{2, -1}, {270, 480}}, Case{{2, 4}, {270, 960}}, Case{{2, -6}, {270, 0}},
                 Case{{2 - 2.8125f, -1}, {0, 480}}, Case{{3, 0}, {366, 576}}}) {
    Vec2 s = m.WorldToScreen(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
    EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
    Vec2 back = m.ScreenToWorld(s);
    EXPECT_NEAR(back.x, c.world.x, 1e-4f);
    EXPECT_NEAR(back.y, c.world.y, 1e-4f);
  }
}

// A half height of 10 shows 20 units vertically, and an aspect of 1 also shows 20 across: 500 / 20
// = 25 and 1000 / 20 = 50 pixels per unit. An aspect of 0, as in the other tests, takes the
// target's own shape. A zero camera size with a zero target must not lead to a division that
// yields infinity or NaN.
TEST(ViewMapTest, AGivenAspectStretchesAndADegenerateCameraStaysFinite) {
  ViewMap m = ViewMap::Make({{0, 0}, 10, 1.0f}, {500, 1000});
  EXPECT_FLOAT_EQ(m.pixelsPerUnit.x, 25);
  EXPECT_FLOAT_EQ(m.pixelsPerUnit.y, 50);
  ViewMap d = ViewMap::Make({{0, 0}, 0, 0}, {0, 0});
  Vec2 s = d.WorldToScreen({1, 1});
  EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
}

// At 96 pixels per unit, the centre moves 96 pixels from the middle (270, 480), the 2 by 0.5 box
// becomes 192 by 48, and a font size of 0.5 becomes 48. Rotation is passed through. Screen
// commands are already in pixels and keep their numbers.
TEST(ViewMapTest, WorldCommandsScaleAndScreenCommandsStay) {
  ViewMap m = ViewMap::Make({{0, 0}, 5, 0}, {540, 960});
  DrawList list;
  DrawCmd& w = list.Rect(Space::World, {1, 1}, {2, 0.5f}, {}, {}, 30);
  w.thickness = 3;
  ScreenShape ws = ToScreen(w, m);
  EXPECT_FLOAT_EQ(ws.center.x, 270 + 96);
  EXPECT_FLOAT_EQ(ws.center.y, 480 + 96);
  EXPECT_FLOAT_EQ(ws.size.x, 192);
  EXPECT_FLOAT_EQ(ws.size.y, 48);
  EXPECT_FLOAT_EQ(ws.rotation, 30);
  EXPECT_FLOAT_EQ(ws.thickness, 3);  // outlines are in pixels in either space
  const DrawCmd& t = list.Text(Space::World, "3D", {0, 0}, {}, {0.5f}, {});
  EXPECT_FLOAT_EQ(ToScreen(t, m).fontSize, 48);
  const DrawCmd& s = list.Circle(Space::Screen, {10, 20}, 7, {}, {});
  ScreenShape ss = ToScreen(s, m);
  EXPECT_FLOAT_EQ(ss.center.x, 10);
  EXPECT_FLOAT_EQ(ss.radius, 7);
}

TEST(ViewMapTest, ShapesOffTheTargetAreCulled) {
  const Vec2 target{100, 100};
  DrawList list;
  struct Case {
    Vec2 center;
    Vec2 size;
    float rotation;
    bool on;
  };
  // A 10-pixel box at x = -4 spans -9..1 and still shows, while at -20 it ends at -15. The last
  // case is off when unrotated, but turned by 45 degrees its bounds reach 5 * 1.414 - 6 = 1.07
  // past the corner. The diamond itself just misses the target, so culling may keep a shape that
  // shows nothing.
  for (Case c : {Case{{50, 50}, {10, 10}, 0, true}, Case{{-4, 50}, {10, 10}, 0, true},
                 Case{{-20, 50}, {10, 10}, 0, false}, Case{{50, 130}, {10, 10}, 0, false},
                 Case{{-6, -6}, {10, 10}, 45, true}}) {
    const DrawCmd& r = list.Rect(Space::Screen, c.center, c.size, {}, {}, c.rotation);
    EXPECT_EQ(OnTarget(r, ToScreen(r, ViewMap::Make({}, target)), target), c.on)
        << c.center.x << "," << c.center.y;
  }
  const DrawCmd& line = list.Line(Space::Screen, {-50, 50}, {-10, 50}, {}, {});
  EXPECT_FALSE(OnTarget(line, ToScreen(line, ViewMap::Make({}, target)), target));
  // Text without a box is kept however far away it is, since the test is given no measured text
  // size to judge by.
  const DrawCmd& text = list.Text(Space::Screen, "far", {-500, -500}, {}, {}, {});
  EXPECT_TRUE(OnTarget(text, ToScreen(text, ViewMap::Make({}, target)), target));
}

// ---------------------------------------------------------------- geometry

TEST(GeometryTest, TextIsPlacedByItsAlignmentInTheBox) {
  DrawList list;
  struct Case {
    HAlign h;
    VAlign v;
    Vec2 box;
    Vec2 corner;  // expected bottom-left of a 20 x 10 text centred at (100, 100)
  };
  // The box spans 70..130 by 80..120 with y up. Left and top put the text's corner at x = 70 and y
  // = 120 - 10 = 110; right and bottom give x = 130 - 20 = 110 and y = 80. With an empty box,
  // right and top put the text's upper right corner on the point, hence (80, 90).
  for (Case c : {Case{HAlign::Center, VAlign::Middle, {60, 40}, {90, 95}},
                 Case{HAlign::Left, VAlign::Top, {60, 40}, {70, 110}},
                 Case{HAlign::Right, VAlign::Bottom, {60, 40}, {110, 80}},
                 Case{HAlign::Left, VAlign::Bottom, {0, 0}, {100, 100}},   // unbounded: the point is the pivot
                 Case{HAlign::Right, VAlign::Top, {0, 0}, {80, 90}}}) {
    TextStyle style;
    style.hAlign = c.h;
    style.vAlign = c.v;
    const DrawCmd& t = list.Text(Space::Screen, "x", {100, 100}, c.box, style, {});
    ClipRect r = PlaceText(t, ToScreen(t, ViewMap::Make({}, {200, 200})), {20, 10});
    EXPECT_FLOAT_EQ(r.x, c.corner.x);
    EXPECT_FLOAT_EQ(r.y, c.corner.y);
    EXPECT_FLOAT_EQ(r.width, 20);
  }
}

// Area of a fan of points (shoelace), in unit-square terms. A radial fill turns by angle,
// so its area matches the amount at the eighths, where the ray meets a corner or a middle.
float FanArea(FillMethod fill, float amount) {
  Vec2 p[8];
  int n = FillPolygon(fill, amount, p);
  float a = 0;
  // The modulo closes the polygon by joining the last point to the first. With no points the loop
  // does not run, so there is no modulo by zero and the area is 0. Taking the absolute value
  // afterwards makes the winding direction irrelevant.
  for (int i = 0; i < n; ++i) {
    Vec2 q = p[i], r = p[(i + 1) % n];
    a += q.x * r.y - r.x * q.y;
  }
  return std::fabs(a) * 0.5f;
}

TEST(GeometryTest, FillsShowTheirShareOfTheSquare) {
  struct Case {
    FillMethod fill;
    float amount;
    float area;
  };
  // None ignores the amount and shows the whole square, and 2.0 is clamped to 1. A radial eighth
  // ends at the upper right corner, leaving a triangle with two sides of 0.5: 0.5 * 0.5 / 2 =
  // 0.125.
  for (Case c : {Case{FillMethod::None, 0.3f, 1}, Case{FillMethod::Horizontal, 0.25f, 0.25f},
                 Case{FillMethod::Vertical, 0.6f, 0.6f}, Case{FillMethod::Radial, 0.125f, 0.125f},
                 Case{FillMethod::Radial, 0.5f, 0.5f}, Case{FillMethod::Radial, 0.875f, 0.875f},
                 Case{FillMethod::Radial, 1.0f, 1.0f}, Case{FillMethod::Horizontal, 2.0f, 1.0f}}) {
    EXPECT_NEAR(FanArea(c.fill, c.amount), c.area, 1e-4f) << static_cast<int>(c.fill) << " " << c.amount;
  }
  Vec2 p[8];
  // An amount of zero or less gives no points at all, not a polygon without area.
  EXPECT_EQ(FillPolygon(FillMethod::Radial, 0, p), 0);
  EXPECT_EQ(FillPolygon(FillMethod::Horizontal, -1, p), 0);
}

TEST(GeometryTest, RadialFillStartsAtTheTopAndTurnsClockwise) {
  Vec2 p[8];
  int n = FillPolygon(FillMethod::Radial, 0.25f, p);
  // Must stop the test here if it fails, because the last point is read at p[n - 1] below.
  ASSERT_GE(n, 3);
  EXPECT_EQ(p[0], (Vec2{0.5f, 0.5f}));
  EXPECT_EQ(p[1], (Vec2{0.5f, 1}));
  EXPECT_NEAR(p[n - 1].x, 1, 1e-5f);  // a quarter ends at the right edge's middle
  EXPECT_NEAR(p[n - 1].y, 0.5f, 1e-5f);
}

// The quad is centred at (50, 20) with a target height of 100, so y becomes 100 - y. A negative
// width keeps the same area, x 45..55, and only reverses the texture. The alpha of 0.5 is 127.5 in
// bytes and rounds up to 128.
TEST(GeometryTest, QuadsFlipToTargetPixelsAndMirrorTheirTexture) {
  std::vector<Vertex> v;
  AppendQuad({50, 20}, {-10, 4}, 0, {1, 0, 0, 0.5f}, FillMethod::None, 1, 100, v);
  ASSERT_EQ(v.size(), 6u);
  float minY = 1e9f, maxY = -1e9f;
  for (const auto& x : v) {
    minY = std::min(minY, x.y);
    maxY = std::max(maxY, x.y);
    EXPECT_EQ(x.r, 255);
    EXPECT_EQ(x.g, 0);
    EXPECT_EQ(x.a, 128);
  }
  EXPECT_FLOAT_EQ(minY, 78);  // y up 18..22 is y down 78..82
  EXPECT_FLOAT_EQ(maxY, 82);
  // Mirrored: the left corner (x 45) takes the texture's right edge.
  EXPECT_FLOAT_EQ(v[0].x, 45);
  EXPECT_FLOAT_EQ(v[0].u, 1);
}

// Tessellate appends, so the vertices are cleared before each count. A strip is two triangles, six
// vertices: four strips make an outline and one makes a line. A line whose ends coincide has no
// direction and must add nothing. The circle is centred at half the target's height, so flipping y
// leaves its centre at (100, 100).
TEST(GeometryTest, OutlinesLinesAndCirclesMakeTriangles) {
  DrawList list;
  ViewMap m = ViewMap::Make({}, {200, 200});
  std::vector<Vertex> v;
  const DrawCmd& o = list.RectOutline(Space::Screen, {100, 100}, {40, 20}, {}, {}, 2);
  Tessellate(o, ToScreen(o, m), 200, v);
  EXPECT_EQ(v.size(), 24u);  // four strips
  v.clear();
  const DrawCmd& l = list.Line(Space::Screen, {0, 0}, {10, 0}, {}, {}, 4);
  Tessellate(l, ToScreen(l, m), 200, v);
  ASSERT_EQ(v.size(), 6u);
  v.clear();
  const DrawCmd& zero = list.Line(Space::Screen, {5, 5}, {5, 5}, {}, {});
  Tessellate(zero, ToScreen(zero, m), 200, v);
  EXPECT_TRUE(v.empty());
  const DrawCmd& c = list.Circle(Space::Screen, {100, 100}, 10, {}, {});
  Tessellate(c, ToScreen(c, m), 200, v);
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v.size() % 3, 0u);
  for (const auto& x : v) EXPECT_LE(std::hypot(x.x - 100, x.y - 100), 10.001f);
}

// A rounded panel covers its area once, and the pixels a rasteriser walks (each
// triangle's bounds) stay near twice that area (a rectangle's two triangles), corners
// and all: a fan from the middle walks the panel four to eight times over.
TEST(GeometryTest, ARoundedPanelIsCoveredOnceWithinTightBounds) {
  // The size is given as half extents, so the panel is 120 by 60. A radius of 0 is a plain
  // rectangle and 30 is half the height, which turns both ends into half circles. The centre's
  // fractions keep the edges off whole pixels.
  for (float radius : {0.0f, 12.0f, 30.0f}) {
    std::vector<Vertex> v;
    AppendRoundedShape({100.3f, 99.6f}, {60, 30}, radius, false, 0, {1, 1, 1, 1}, 0, 200, {}, v);
    ASSERT_EQ(v.size() % 3, 0u);
    float area = 0, bounds = 0;
    for (size_t i = 0; i < v.size(); i += 3) {
      const Vertex &a = v[i], &b = v[i + 1], &c = v[i + 2];
      // Each triangle's area is made positive before adding, so overlapping triangles raise the
      // sum instead of cancelling out.
      area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
      bounds += (std::max({a.x, b.x, c.x}) - std::min({a.x, b.x, c.x})) *
                (std::max({a.y, b.y, c.y}) - std::min({a.y, b.y, c.y}));
    }
    // The box less its four corners' outside, the arcs as six-sided polygons.
    const float r = radius, corner = r * r * (1 - 3 * std::sin(3.14159265f / 12));
    // Six slices of 15 degrees have a combined area of 3 * r * r * sin(15 degrees), so each corner
    // loses about 0.2235 * r * r. A radius of 12 loses about 129 over four corners, leaving about
    // 7071 of the 7200.
    EXPECT_NEAR(area, 120 * 60 - 4 * corner, 4) << radius;
    // The two triangles of a plain rectangle have bounds of 14400 together; the limit is 18000.
    EXPECT_LT(bounds, 2.5f * 120 * 60) << radius;
    for (const auto& x : v)
      EXPECT_TRUE(x.x >= 40.3f - 1e-3f && x.x <= 160.3f + 1e-3f && x.y >= 70.4f - 1e-3f && x.y <= 130.4f + 1e-3f)
          << radius << ": " << x.x << ", " << x.y;
  }
}

}  // namespace
