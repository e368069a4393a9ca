// The window's pictures: table rows drawn from the emoji atlas, rasterised once.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <SDL.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/pictures.h"
#include "engine/ui/screen.h"
#include "engine/window/renderer.h"
#include "engine/window/window.h"
#include "engine/window/window_test_util.h"

using namespace engine;
using namespace engine::gfx;
using window_test::Near;
using window_test::Png;
using window_test::Rgba;

namespace {

constexpr int kW = 240, kH = 240;
constexpr Color kClear{0.1f, 0.1f, 0.1f, 1};

// Each test opens a hidden window over the small picture table below, Shoot turns a DrawList into
// pixels, and the checks read them with AtUp, whose y counts upwards from the bottom edge.
class PictureAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_test::UseHeadlessDrivers();
    World::Get().Reset();
    Application::ResetForTests();
    Screen::ResetForTests();
    dir_ = window_test::TempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // bed and bed_too differ just in size, gun and gun_flipped just in direction, so comparing two
    // rows isolates one setting.
    table_.LoadJson(nlohmann::json::parse(R"({
      "look": {"radii": {"button": 0.5}},
      "pictures": {
        "bed": {"emoji": "🛏️"},
        "bed_too": {"emoji": "🛏️", "size": 0.5},
        "gun": {"emoji": "🔫"},
        "gun_flipped": {"emoji": "🔫", "flip": true},
        "button": {"emoji": "⭐", "size": 0.5, "back": "round", "backColor": "#20c040", "radius": "button"},
        "missing_glyph": {"emoji": "\u0001"}
      }
    })"));
    window::WindowOptions o;
    o.width = kW;
    o.height = kH;
    o.hidden = true;
    o.clearColor = kClear;
    o.assetsDir = dir_;
    window_ = window::Window::Open(o);
    ASSERT_NE(window_, nullptr);
    // The renderer gets a pointer, so table_ has to outlive the window: it is declared before
    // window_, and TearDown closes the window first.
    window_->renderer().SetPictures(&table_);
    if (!window_->renderer().atlas().fontOpen()) GTEST_SKIP() << "no emoji font (scripts/setup installs it)";
  }
  void TearDown() override {
    window_.reset();
    Screen::ResetForTests();
    std::filesystem::remove_all(dir_);
  }
  std::unique_ptr<Png> Shoot(const DrawList& list) {
    window_->Draw(list);
    const std::string path = dir_ + "/shot.png";
    EXPECT_TRUE(window_->SaveScreenshot(path));
    // The screenshot comes before Present because SDL does not keep the back buffer's contents
    // past it.
    window_->Present();
    return std::make_unique<Png>(path);
  }
  // Counts the pixels of a box, both ends included, that differ from the clear colour by more than
  // the tolerance of 8.
  static int Painted(const Png& png, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += !Near(png.AtUp(x, y), kClear, 8);
    return n;
  }

  std::string dir_;
  PictureTable table_;
  std::unique_ptr<window::Window> window_;
};

TEST_F(PictureAtlasTest, EachSequenceIsRasterisedOnceAndLaterFramesDrawFromTheAtlas) {
  auto& atlas = window_->renderer().atlas();
  DrawList list;
  list.Sprite(Space::Screen, "bed", {60, 60}, {80, 80}, {1, 1, 1, 1}, {});
  list.Sprite(Space::Screen, "bed_too", {180, 60}, {80, 80}, {1, 1, 1, 1}, {});
  list.Sprite(Space::Screen, "gun", {60, 180}, {80, 80}, {1, 1, 1, 1}, {});
  auto png = Shoot(list);
  EXPECT_EQ(atlas.glyphCount(), 2);  // the two beds share one glyph
  EXPECT_EQ(atlas.pageCount(), 1);
  // Drawn at their places and sizes: the half-size bed paints about a quarter as much.
  const int big = Painted(*png, 20, 20, 100, 100), small = Painted(*png, 140, 20, 220, 100);
  EXPECT_GT(big, 1500);
  // Half of 80 px is 40 a side, a quarter of the area; a sixth and a half as limits leave room for
  // soft edges.
  EXPECT_GT(small, big / 6);
  EXPECT_LT(small, big / 2);
  EXPECT_GT(Painted(*png, 20, 140, 100, 220), 1500);
  EXPECT_EQ(Painted(*png, 140, 140, 220, 220), 0);
  // The same frame again: nothing new is rasterised, and one texture draws it all.
  for (int i = 0; i < 3; ++i) window_->Draw(list);
  EXPECT_EQ(atlas.glyphCount(), 2);
  EXPECT_EQ(window_->renderer().batchCount(), 1);
  EXPECT_EQ(window_->renderer().cachedTextCount(), 0);  // no labels on pictures
}

TEST_F(PictureAtlasTest, AFlippedRowAndAMirroredCommandAreMirrorImages) {
  DrawList a;
  a.Sprite(Space::Screen, "gun", {120, 120}, {100, 100}, {1, 1, 1, 1}, {});
  auto plain = Shoot(a);
  DrawList b;
  b.Sprite(Space::Screen, "gun_flipped", {120, 120}, {100, 100}, {1, 1, 1, 1}, {});
  auto flipped = Shoot(b);
  DrawList c;
  // A negative width mirrors the command about its own centre, so it should match the row with
  // flip set.
  c.Sprite(Space::Screen, "gun", {120, 120}, {-100, 100}, {1, 1, 1, 1}, {});
  auto mirrored = Shoot(c);
  int same = 0, mirror = 0, differ = 0, n = 0;
  for (int y = 70; y <= 170; ++y)
    for (int x = 70; x <= 170; ++x) {
      const Rgba p = plain->AtUp(x, y);
      // In a picture 240 px wide, the mirror of column x is 239 - x: 70 pairs with 169.
      const Rgba m = flipped->AtUp(239 - x, y);
      ++n;
      auto close = [](Rgba u, Rgba v) { return std::abs(u.r - v.r) + std::abs(u.g - v.g) + std::abs(u.b - v.b) < 60; };
      mirror += close(p, m);
      same += close(flipped->AtUp(x, y), mirrored->AtUp(x, y));
      differ += !close(p, flipped->AtUp(x, y));
    }
  // n is 101 x 101 = 10201, so more than 9180 pixels must agree; asking for all could fail on
  // edges that are resampled differently.
  EXPECT_GT(mirror, n * 9 / 10);
  EXPECT_GT(same, n * 9 / 10);
  EXPECT_GT(differ, n / 20);  // the picture is not symmetric, so the test means something
}

TEST_F(PictureAtlasTest, ARoundBackdropUnderItsPictureAndTheTintOnBoth) {
  DrawList list;
  list.Sprite(Space::Screen, "button", {120, 120}, {200, 100}, {1, 1, 1, 1}, {});
  auto png = Shoot(list);
  const Color green{0x20 / 255.0f, 0xc0 / 255.0f, 0x40 / 255.0f, 1};
  // The button covers x 20 to 220 and y 70 to 170, so the second sample lies 2 px in from a corner
  // and the third 2 px below the top edge.
  EXPECT_TRUE(Near(png->AtUp(40, 120), green, 4));      // the panel, left of the star
  EXPECT_TRUE(Near(png->AtUp(22, 72), kClear, 4));      // its rounded corner is cut away
  EXPECT_TRUE(Near(png->AtUp(120, 168), green, 4));     // the middle of its top edge is not
  EXPECT_FALSE(Near(png->AtUp(120, 120), green, 30));   // the star over it
  DrawList dim;
  dim.Sprite(Space::Screen, "button", {120, 120}, {200, 100}, {1, 1, 1, 0.5f}, {});
  auto half = Shoot(dim);
  const Rgba p = half->AtUp(40, 120);
  // Half of 192 over half of the clear colour's 25.5 gives 108.75.
  EXPECT_NEAR(p.g, (0xc0 + 0.1 * 255) / 2, 4);  // alpha reaches the backdrop
  // and the star: half of it over the half-drawn panel.
  const Rgba full = png->AtUp(120, 120), star = half->AtUp(120, 120);
  // The two layers blend in turn: for red the panel first becomes (32 + 25.5) / 2 = 28.75, and the
  // half-drawn star then averages its full colour with that.
  EXPECT_NEAR(star.r, (full.r + (0x20 + 0.1 * 255) / 2) / 2, 8);
  EXPECT_NEAR(star.g, (full.g + (0xc0 + 0.1 * 255) / 2) / 2, 8);
}

// A tint reaches the picture the way its colour multiplies: a red one keeps only red.
TEST_F(PictureAtlasTest, ATintColoursThePicture) {
  DrawList white, red;
  white.Sprite(Space::Screen, "bed", {120, 120}, {160, 160}, {1, 1, 1, 1}, {});
  red.Sprite(Space::Screen, "bed", {120, 120}, {160, 160}, {1, 0, 0, 1}, {});
  auto plain = Shoot(white);
  auto tinted = Shoot(red);
  int checked = 0;
  for (int y = 50; y < 190; y += 3)
    for (int x = 50; x < 190; x += 3) {
      const Rgba a = plain->AtUp(x, y), b = tinted->AtUp(x, y);
      // Pixels the picture leaves clear keep the clear colour whatever the tint, so they are
      // passed over.
      if (Near(a, kClear, 8) || a.a < 255) continue;
      ++checked;
      EXPECT_NEAR(b.r, a.r, 4) << x << ", " << y;
      EXPECT_LE(b.g, 0.1 * 255 + 4) << x << ", " << y;  // no green but the clear colour's under an edge
    }
  // Of 47 x 47 = 2209 samples more than 200 must hold paint, or the loop could pass by skipping
  // them all.
  EXPECT_GT(checked, 200);
}

TEST_F(PictureAtlasTest, AGreyedCommandDrawsItsBackdropAndPictureInGreysFromACellOfItsOwn) {
  auto& atlas = window_->renderer().atlas();
  DrawList list;
  // Sprite hands back the command it added, so the flag can be set before the list is drawn.
  list.Sprite(Space::Screen, "button", {120, 60}, {200, 100}, {1, 1, 1, 1}, {}).greyed = true;
  list.Sprite(Space::Screen, "button", {120, 180}, {200, 100}, {1, 1, 1, 1}, {});
  auto png = Shoot(list);
  EXPECT_EQ(atlas.glyphCount(), 2) << "the star and its grey copy";
  // The spread between the strongest and weakest channel: 0 for a pure grey, 192 - 32 = 160 for
  // the button's green.
  auto chroma = [](Rgba p) { return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}); };
  int colourful = 0, grey = 0, n = 0;
  for (int y = 20; y <= 100; ++y)
    for (int x = 30; x <= 210; ++x) {
      ++n;
      grey += chroma(png->AtUp(x, y)) <= 3;
      // The coloured button sits 120 px higher, so y + 120 is the same spot on it.
      colourful += chroma(png->AtUp(x, y + 120)) > 40;
    }
  // All n pixels can be required, since the clear colour is itself grey and a corner cut away
  // passes too.
  EXPECT_EQ(grey, n) << "the greyed button, star and all";
  EXPECT_GT(colourful, n / 2);
  // The panel's grey is the green's brightness, dimmed.
  const Color green{0x20 / 255.0f, 0xc0 / 255.0f, 0x40 / 255.0f, 1};
  EXPECT_TRUE(Near(png->AtUp(40, 60), Greyed(green), 3));
  for (int i = 0; i < 2; ++i) window_->Draw(list);
  EXPECT_EQ(atlas.glyphCount(), 2);
}

TEST_F(PictureAtlasTest, WhatCannotBeDrawnFallsBackToTheNamedPlaceholder) {
  std::vector<std::string> lines;
  auto sink = Log::Listen([&](LogLevel, std::string_view m) { lines.emplace_back(m); });
  DrawList list;
  list.Sprite(Space::Screen, "no_row_for_this", {120, 60}, {200, 80}, {1, 1, 1, 1}, {});
  list.Sprite(Space::Screen, "missing_glyph", {120, 180}, {200, 80}, {1, 1, 1, 1}, {});
  auto png = Shoot(list);
  // The second draw gives the count of 1 below its meaning: a missing row is logged once, not once
  // a frame.
  window_->Draw(list);
  sink.Disconnect();
  // Sampled 10 px in from the lower left corner, away from the middle where a name could cover the
  // colour.
  EXPECT_TRUE(Near(png->AtUp(30, 30), ColorFromName("no_row_for_this"), 4));
  EXPECT_TRUE(Near(png->AtUp(30, 150), ColorFromName("missing_glyph"), 4));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "no picture for no_row_for_this"), 1);
  EXPECT_GE(window_->renderer().cachedTextCount(), 2);  // the names on them
}

TEST_F(PictureAtlasTest, F3ShowsNamesAndOutlinesOverThePictures) {
  DrawList list;
  list.Sprite(Space::Screen, "bed", {120, 120}, {120, 120}, {1, 1, 1, 1}, {});
  TextStyle style;
  style.size = 12;
  list.Text(Space::Screen, "idle", {120, 30}, {}, style, {}).debugOnly = true;
  auto off = Shoot(list);
  EXPECT_FALSE(window_->renderer().debugOverlay());
  // Neither the sprite's name nor the debugOnly text has been rendered while the overlay is off.
  EXPECT_EQ(window_->renderer().cachedTextCount(), 0);
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_F3;
  window_->HandleEvent(e);
  ASSERT_TRUE(window_->renderer().debugOverlay());
  auto on = Shoot(list);
  EXPECT_EQ(window_->renderer().cachedTextCount(), 2);  // the sprite's name and the clip's
  // The outline: yellow along the sprite's left edge, where the picture left the clear colour.
  EXPECT_TRUE(Near(on->AtUp(60, 120), {1, 1, 0, 1}, 60));
  EXPECT_TRUE(Near(off->AtUp(60, 120), kClear, 8));
  // The same key event toggles the overlay back off.
  window_->HandleEvent(e);
  EXPECT_FALSE(window_->renderer().debugOverlay());
}

}  // namespace
