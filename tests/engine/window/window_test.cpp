/*
 * Tests the window from end to end without a visible display: it draws command lists and compares
 * the pixels of a saved screenshot, feeds SDL events in and reads the engine's input state, and
 * runs whole windowed loops. Tests that need a window call Open first, since SetUp only resets
 * shared state; the RunWindowed tests let the run make its own window. World, Screen and
 * Application are globals, so they are reset between tests. Probe points count y up from the
 * bottom, as the engine does, while SDL events count y down from the top.
 */
#include "engine/gfx/image.h"
#include "engine/window/window.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/camera/camera.h"
#include "engine/core/world.h"
#include "engine/gfx/draw_list.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "engine/input/input.h"
#include "engine/input/joystick.h"
#include "engine/ui/screen.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "engine/window/input_bridge.h"
#include "engine/window/renderer.h"
#include "engine/window/window_test_util.h"

using namespace engine;
using namespace engine::gfx;
using window_test::Near;
using window_test::Png;

namespace {

constexpr int kW = 200;
constexpr int kH = 300;
constexpr Color kClear{0.1f, 0.1f, 0.1f, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kYellow{1, 1, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};

// Owns the temporary folder and at most one window. The window is opened by the test and not in
// SetUp, so RunWindowed can open its own without a second one around.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_test::UseHeadlessDrivers();
    World::Get().Reset();
    World::Get().SetClock(std::make_shared<ManualClock>());
    Application::ResetForTests();
    Screen::ResetForTests();
    dir_ = window_test::TempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override {
    window_.reset();
    World::Get().Reset();
    Screen::ResetForTests();
    std::filesystem::remove_all(dir_);
  }

  // Opens the hidden test window, with the temporary folder as its assets unless another is named.
  // The reference stays valid until TearDown frees the window or a second Open replaces it.
  window::Window& Open(const std::string& assets = "") {
    window::WindowOptions o;
    o.width = kW;
    o.height = kH;
    o.hidden = true;
    o.clearColor = kClear;
    o.assetsDir = assets.empty() ? dir_ : assets;
    window_ = window::Window::Open(o);
    EXPECT_NE(window_, nullptr);
    return *window_;
  }

  // Draws a list and reads back what the window shows.
  std::unique_ptr<Png> Shoot(const DrawList& list) {
    window_->Draw(list);
    std::string path = dir_ + "/shot.png";
    EXPECT_TRUE(window_->SaveScreenshot(path));
    window_->Present();
    return std::make_unique<Png>(path);
  }

  std::string dir_;
  std::unique_ptr<window::Window> window_;
};

TEST_F(WindowTest, OpensPortraitAndTellsTheScreenItsSize) {
  auto& w = Open();
  EXPECT_EQ(w.width(), kW);
  EXPECT_EQ(w.height(), kH);
  // Opening must pass the size on by itself: SetUp has reset Screen, and no frame has been run.
  EXPECT_EQ(Screen::width(), kW);
  EXPECT_EQ(Screen::height(), kH);
}

TEST_F(WindowTest, ShapesLandWhereTheCameraAndScreenPutThem) {
  Open();
  DrawList list;
  list.SetCamera({{0, 0}, 5, 0});  // 30 pixels per unit on a 200 x 300 target
  list.Rect(Space::World, {0, 0}, {1, 1}, kGreen, {});                // (85..115, 135..165) y up
  // At 30 pixels per unit (2, -3) is 60 right of and 90 below the centre. The turned square's half
  // diagonal is 15 x 1.414, about 21 pixels, so (178, 60) is inside it while (174, 74), which an
  // unturned square would cover, is outside.
  list.Rect(Space::World, {2, -3}, {1, 1}, kBlue, {}, 45);            // centred at (160, 60)
  list.Rect(Space::Screen, {20, 20}, {20, 20}, kRed, {});             // bottom-left corner
  list.Circle(Space::Screen, {100, 250}, 20, kYellow, {});
  // Spans 80 to 120 by 190 to 210 with a hollow middle, which is why (81, 200) and (100, 209) are
  // red and (100, 200) is clear.
  list.RectOutline(Space::Screen, {100, 200}, {40, 20}, kRed, {}, 3);
  list.Line(Space::Screen, {10, 100}, {60, 100}, kBlue, {}, 4);
  auto png = Shoot(list);
  ASSERT_TRUE(png->ok());
  ASSERT_EQ(png->width(), kW);
  struct Probe {
    int x, y;
    Color c;
  };
  for (Probe p : {Probe{100, 150, kGreen}, Probe{87, 137, kGreen}, Probe{82, 150, kClear}, Probe{160, 60, kBlue},
                  Probe{160, 78, kBlue},  // a corner of the turned square reaches 21 px up
                  Probe{178, 60, kBlue}, Probe{174, 74, kClear}, Probe{20, 20, kRed}, Probe{12, 12, kRed},
                  Probe{35, 35, kClear}, Probe{100, 250, kYellow}, Probe{114, 250, kYellow},
                  Probe{100, 272, kClear}, Probe{81, 200, kRed}, Probe{100, 209, kRed}, Probe{100, 200, kClear},
                  Probe{30, 100, kBlue}, Probe{30, 104, kClear}, Probe{2, 290, kClear}}) {
    window_test::Rgba got = png->AtUp(p.x, p.y);
    EXPECT_TRUE(Near(got, p.c, 8)) << "at (" << p.x << ", " << p.y << "): " << got.r << "," << got.g << ","
                                   << got.b;
  }
}

TEST_F(WindowTest, LaterKeysDrawOverEarlierAndScreenOverWorld) {
  Open();
  DrawList list;
  // The second key number decides between the two squares: 5 is drawn after 1, though it was added
  // first.
  list.Rect(Space::Screen, {50, 50}, {40, 40}, kRed, {0, 5});
  list.Rect(Space::Screen, {50, 50}, {40, 40}, kGreen, {0, 1});  // added later, drawn earlier
  list.Rect(Space::World, {0, 0}, {100, 100}, kBlue, {100, 100});  // fills the view, under all screen commands
  list.Rect(Space::Screen, {150, 50}, {20, 20}, {1, 1, 1, 0.5f}, {});  // half white over the blue
  auto png = Shoot(list);
  EXPECT_TRUE(Near(png->AtUp(50, 50), kRed));
  EXPECT_TRUE(Near(png->AtUp(150, 150), kBlue));
  // Half white over blue is 0.5 x 1 + 0.5 x 0 in red and green, and stays 1 in blue.
  EXPECT_TRUE(Near(png->AtUp(150, 50), {0.5f, 0.5f, 1, 1}, 6));
}

TEST_F(WindowTest, ClipAndFillCutShapes) {
  Open();
  DrawList list;
  list.PushClip({0, 0, 50, 300});
  list.Rect(Space::Screen, {50, 150}, {60, 60}, kRed, {});  // only its left half shows
  list.PopClip();
  DrawCmd& bar = list.Rect(Space::Screen, {150, 250}, {80, 20}, kGreen, {});
  // Both fills are set through the returned command before another is added, so the test does not
  // rely on such a reference surviving growth of the list.
  bar.fill = FillMethod::Horizontal;
  bar.fillAmount = 0.25f;  // 110..130
  DrawCmd& cool = list.Rect(Space::Screen, {150, 80}, {60, 60}, kBlue, {});
  cool.fill = FillMethod::Radial;
  cool.fillAmount = 0.25f;  // the upper right quarter
  auto png = Shoot(list);
  EXPECT_TRUE(Near(png->AtUp(40, 150), kRed));
  EXPECT_TRUE(Near(png->AtUp(60, 150), kClear));
  EXPECT_TRUE(Near(png->AtUp(115, 250), kGreen));
  EXPECT_TRUE(Near(png->AtUp(140, 250), kClear));
  // Three points, each 15 pixels off the centre (150, 80) on both axes and in a different quarter:
  // only the upper right one is filled.
  EXPECT_TRUE(Near(png->AtUp(165, 95), kBlue));
  EXPECT_TRUE(Near(png->AtUp(135, 95), kClear));
  EXPECT_TRUE(Near(png->AtUp(165, 65), kClear));
}

// Pixels near a colour in a region (y up, inclusive).
int CountNear(const Png& png, int x0, int y0, int x1, int y1, Color c, int tolerance = 40) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (Near(png.AtUp(x, y), c, tolerance)) ++n;
  return n;
}

TEST_F(WindowTest, TextIsDrawnInItsColourWhereItsAlignmentPutsIt) {
  Open();
  DrawList list;
  TextStyle left;
  left.size = 28;
  left.color = kYellow;
  left.hAlign = HAlign::Left;
  left.vAlign = VAlign::Top;
  list.Text(Space::Screen, "HHHH", {100, 150}, {180, 100}, left, {});  // box 10..190 x 100..200
  auto png = Shoot(list);
  EXPECT_GT(CountNear(*png, 10, 165, 100, 200, kYellow), 100);  // top left of the box
  // No yellow below the box, and none from x 130 rightwards, where right-aligned text would have
  // landed.
  EXPECT_EQ(CountNear(*png, 0, 0, kW - 1, 99, kYellow), 0);
  EXPECT_EQ(CountNear(*png, 130, 100, kW - 1, 200, kYellow), 0);
  EXPECT_EQ(window_->renderer().cachedTextCount(), 1);
}

TEST_F(WindowTest, TextsOfOtherScriptsFallBackToFontsThatHaveThem) {
  const bool cjk = std::filesystem::exists("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
  const bool thai = std::filesystem::exists("/usr/share/fonts/truetype/tlwg/Loma.ttf") ||
                    std::filesystem::exists("/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf");
  if (!cjk || !thai) GTEST_SKIP() << "the CJK or Thai fonts are not installed";
  auto& w = Open();
  auto& fonts = w.renderer().fonts();
  // Size, base font and the two flags stay the same in the three calls, so a different result can
  // only come from the text. The Thai sample also holds digits, and one font is returned for the
  // whole string.
  auto* latin = fonts.Pick("Gold", 20, kDefaultFont, false, false);
  auto* han = fonts.Pick("金币", 20, kDefaultFont, false, false);
  auto* th = fonts.Pick("ทอง 100", 20, kDefaultFont, false, false);
  ASSERT_NE(latin, nullptr);
  EXPECT_NE(han, latin);
  EXPECT_NE(th, latin);
  EXPECT_NE(th, han);
  DrawList list;
  TextStyle s;
  s.size = 30;
  s.color = kGreen;
  list.Text(Space::Screen, "金币", {100, 150}, {}, s, {});
  auto png = Shoot(list);
  EXPECT_GT(CountNear(*png, 60, 130, 140, 170, kGreen), 80);
}

TEST_F(WindowTest, SpritesUseTheirPictureOrANamedPlaceholder) {
  std::filesystem::create_directories(dir_ + "/sprites");
  // Writes a real picture file, 8 x 8 opaque magenta; the sprite name gem leaves out the sprites
  // folder and the extension.
  SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(pic, nullptr, SDL_MapRGBA(pic->format, 255, 0, 255, 255));
  ASSERT_EQ(IMG_SavePNG(pic, (dir_ + "/sprites/gem.png").c_str()), 0);
  SDL_FreeSurface(pic);
  auto& w = Open(dir_);
  DrawList list;
  list.Sprite(Space::Screen, "gem", {50, 50}, {40, 40}, {1, 1, 1, 1}, {});
  list.Sprite(Space::Screen, "gem", {150, 50}, {40, 40}, {1, 0, 0, 1}, {});  // tinted: magenta x red
  list.Sprite(Space::Screen, "no_such_picture", {100, 200}, {120, 60}, {1, 1, 1, 1}, {});
  list.Sprite(Space::Screen, "../../etc/passwd", {100, 100}, {10, 10}, {1, 1, 1, 1}, {});
  auto png = Shoot(list);
  EXPECT_TRUE(Near(png->AtUp(50, 50), {1, 0, 1, 1}));
  EXPECT_TRUE(Near(png->AtUp(150, 50), kRed));
  // The placeholder: its name's colour (away from the label in its middle) and a label.
  EXPECT_TRUE(Near(png->AtUp(45, 175), ColorFromName("no_such_picture"), 4));
  Color named = ColorFromName("no_such_picture");
  // The placeholder covers 40 to 160 by 170 to 230, and this counts inside a 2-pixel margin. The
  // label must take some pixels but less than about half, so the count lies between 3248 and 6496.
  int inRect = CountNear(*png, 42, 172, 158, 228, named, 4);
  EXPECT_LT(inRect, 116 * 56);  // something (the name) is written over it
  EXPECT_GT(inRect, 116 * 56 / 2);
  EXPECT_TRUE(w.renderer().HasPicture(InternSprite("gem")));
  EXPECT_FALSE(w.renderer().HasPicture(InternSprite("../../etc/passwd")));
}

// Pictures made at run time (downloaded icons) draw under their sprite name, and a new
// picture under the same name replaces the old one on screen.
TEST_F(WindowTest, RunTimePicturesDrawAndAreReplacedWhenSetAgain) {
  auto& w = Open(dir_);
  auto solid = [](uint8_t r, uint8_t g, uint8_t b) {
    auto img = std::make_shared<gfx::Image>();
    img->width = img->height = 4;
    for (int i = 0; i < 16; ++i) img->rgba.insert(img->rgba.end(), {r, g, b, 255});
    return img;
  };
  gfx::SetPicture("downloads/icon", solid(0, 255, 0));
  DrawList list;
  list.Sprite(Space::Screen, "downloads/icon", {60, 60}, {40, 40}, {1, 1, 1, 1}, {});
  // The command list is unchanged between the two shots, so the new colour must come from the
  // second SetPicture.
  EXPECT_TRUE(Near(Shoot(list)->AtUp(60, 60), {0, 1, 0, 1}));
  gfx::SetPicture("downloads/icon", solid(0, 0, 255));
  EXPECT_TRUE(Near(Shoot(list)->AtUp(60, 60), {0, 0, 1, 1}));
  EXPECT_TRUE(w.renderer().HasPicture(InternSprite("downloads/icon")));
  // Pictures are registered through free functions and not on the window, so the test removes its
  // own instead of leaving it to the fixture.
  gfx::RemovePicture("downloads/icon");
}

TEST_F(WindowTest, TextCacheDropsTextsNoLongerDrawn) {
  Open();
  DrawList list;
  for (int i = 0; i < 5; ++i) list.Text(Space::Screen, "t" + std::to_string(i), {50, 50}, {}, {}, {});
  window_->Draw(list);
  EXPECT_EQ(window_->renderer().cachedTextCount(), 5);
  DrawList one;
  // t0 is drawn in each of these frames and so stays cached; the other four texts age out.
  one.Text(Space::Screen, "t0", {50, 50}, {}, {}, {});
  // Swept every kTextKeepFrames frames: gone within two sweeps.
  for (int i = 0; i < 2 * window::Renderer::kTextKeepFrames; ++i) window_->Draw(one);
  EXPECT_EQ(window_->renderer().cachedTextCount(), 1);
}

TEST_F(WindowTest, BatchesShapesThatShareATexture) {
  Open();
  DrawList list;
  for (int i = 0; i < 100; ++i) list.Rect(Space::Screen, {static_cast<float>(i), 10}, {2, 2}, kRed, {});
  list.Rect(Space::World, {1000, 1000}, {1, 1}, kRed, {});  // off the view: culled
  window_->Draw(list);
  EXPECT_EQ(window_->renderer().drawnCount(), 100);
  EXPECT_EQ(window_->renderer().batchCount(), 1);
}

// ---------------------------------------------------------------- events

SDL_Event Key(SDL_Scancode sc, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = sc;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

TEST_F(WindowTest, EscapeSendsOneBackPerPress) {
  auto& w = Open();
  int backs = 0;
  auto sub = window::BackPressed().Connect([&] { ++backs; });
  w.HandleEvent(Key(SDL_SCANCODE_ESCAPE, true));
  w.HandleEvent(Key(SDL_SCANCODE_ESCAPE, true, true));  // held: the key repeats
  w.HandleEvent(Key(SDL_SCANCODE_ESCAPE, false));
  w.HandleEvent(Key(SDL_SCANCODE_AC_BACK, true));
  sub.Disconnect();
  // One from the first Escape press and one from AC_BACK, the code SDL gives Android's back key;
  // the repeat and the release add none.
  EXPECT_EQ(backs, 2);
}

TEST_F(WindowTest, MouseAndTouchReachTheEngineInScreenPixelsFromTheBottom) {
  auto& w = Open();
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 30;
  down.button.y = 40;
  w.HandleEvent(down);
  SDL_Event fake = down;
  fake.button.which = SDL_TOUCH_MOUSEID;  // SDL's copy of a touch: the finger counts, not this
  fake.type = SDL_MOUSEBUTTONUP;
  w.HandleEvent(fake);
  World::Get().StepFrame(1.0f / 30);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition().x, 30);
  EXPECT_EQ(Input::mousePosition().y, kH - 40);

  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  w.HandleEvent(up);
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 987654321;
  // SDL gives finger positions as fractions of the window: 0.5 x 200 = 100 across, and (1 - 0.25)
  // x 300 = 225 from the bottom.
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.25f;
  w.HandleEvent(finger);
  World::Get().StepFrame(1.0f / 30);
  EXPECT_TRUE(Input::GetMouseButtonUp(0) || Input::GetMouseButton(0));
  ASSERT_EQ(Input::touchCount(), 1);
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.fingerId, 0);  // the platform's id becomes the phone's first finger
  EXPECT_FLOAT_EQ(t.position.x, 100);
  EXPECT_FLOAT_EQ(t.position.y, 225);
  finger.type = SDL_FINGERUP;
  w.HandleEvent(finger);
  World::Get().StepFrame(1.0f / 30);
  // A lifted finger may still be reported as ended for one frame, so the count is read after a
  // second.
  World::Get().StepFrame(1.0f / 30);
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(WindowTest, DirectionKeysDriveTheJoystick) {
  auto& w = Open();
  auto* stick = GameObject::Create("Joystick")->AddComponent<Joystick>();
  stick->Show();
  struct Step {
    SDL_Scancode key;
    bool down;
    Vec2 axes;
  };
  // Two keys at right angles give a vector of length 1, so each axis is the square root of a half,
  // about 0.707.
  const float d = std::sqrt(0.5f);
  // Walks through press and release with letter and arrow keys mixed: W and Right make a diagonal,
  // Right and A cancel out, and letting go of Right leaves A alone at -1.
  for (Step s : {Step{SDL_SCANCODE_W, true, {0, 1}}, Step{SDL_SCANCODE_RIGHT, true, {d, d}},
                 Step{SDL_SCANCODE_W, false, {1, 0}}, Step{SDL_SCANCODE_A, true, {0, 0}},
                 Step{SDL_SCANCODE_RIGHT, false, {-1, 0}}, Step{SDL_SCANCODE_A, false, {0, 0}}}) {
    w.HandleEvent(Key(s.key, s.down));
    World::Get().StepFrame(1.0f / 30);
    EXPECT_NEAR(stick->Horizontal(), s.axes.x, 1e-5f);
    EXPECT_NEAR(stick->Vertical(), s.axes.y, 1e-5f);
  }
}

// Distance between the first two touches.
float Spread() {
  if (Input::touchCount() < 2) return -1;
  return Vec2::Distance(Input::GetTouch(0).position, Input::GetTouch(1).position);
}

TEST_F(WindowTest, TheWheelPinchesBelowTheScreenAndLetsGo) {
  window::InputBridge bridge;
  bridge.SetSize(kW, kH);
  // As the window runs a frame: the bridge's frame start, the platform's events, the engine.
  auto frame = [&](float notches) {
    bridge.BeginFrame();
    bridge.Wheel(notches);
    World::Get().StepFrame(1.0f / 30);
  };
  frame(1);  // fingers down this frame, apart from the next
  ASSERT_EQ(Input::touchCount(), 2);
  const float base = Spread();
  EXPECT_LT(Input::GetTouch(0).position.y, 0);  // off the screen: no tap lands anywhere
  frame(0);
  EXPECT_FLOAT_EQ(Spread() - base, window::InputBridge::kPinchStep);
  // One notch out and two back is a net of minus one step. The empty frame afterwards lets the
  // last movement arrive before it is measured.
  frame(-2);
  frame(0);
  EXPECT_FLOAT_EQ(Spread() - base, -window::InputBridge::kPinchStep);
  // With no more notches the two fingers must lift on their own; two frames are added to the hold
  // time for the lift itself to show.
  for (int i = 0; i < window::InputBridge::kPinchHoldFrames + 2; ++i) frame(0);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(bridge.pinching());
}

TEST_F(WindowTest, ReleaseLiftsHeldFingersAndKeys) {
  window::InputBridge bridge;
  bridge.SetSize(kW, kH);
  auto* stick = GameObject::Create("Joystick")->AddComponent<Joystick>();
  bridge.TouchDown(5, {0.1f, 0.1f});
  bridge.TouchDown(5, {0.1f, 0.1f});  // repeated: one finger
  // The fourth flag is the right direction, as the axis value of 1 shows.
  bridge.Keys(false, false, false, true);
  World::Get().StepFrame(1.0f / 30);
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_FLOAT_EQ(stick->Horizontal(), 1);
  // Nothing sends a finger-up or a key-up here, so Release alone must clear both.
  bridge.Release();
  World::Get().StepFrame(1.0f / 30);
  World::Get().StepFrame(1.0f / 30);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FLOAT_EQ(stick->Horizontal(), 0);
}

// ---------------------------------------------------------------- the run

TEST_F(WindowTest, RunWindowedRunsNFramesAndWritesWhatItShows) {
  int frames = 0;
  // The producer draws at the middle of the default 540 x 960 window and is red until the third
  // frame, so a green pixel proves that the saved picture was drawn after the last callback.
  int producer = RegisterProducer([&](DrawList& l) {
    l.Rect(Space::Screen, {270, 480}, {100, 100}, frames >= 3 ? kGreen : kRed, {});
  });
  window::WindowOptions o;
  o.screenshotPath = dir_ + "/run.png";
  o.frames = 3;
  o.pace = false;
  o.audio = false;
  o.assetsDir = dir_;
  int rc = window::RunWindowed(o, [&] {
    World::Get().StepFrame(1.0f / 30);
    ++frames;
    return true;
  });
  // The producer refers to the local frames, so it has to go before the test returns.
  UnregisterProducer(producer);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(frames, 3);
  EXPECT_TRUE(Application::isHeadless());  // as it was before the run
  Png png(o.screenshotPath);
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png.width(), 540);
  EXPECT_EQ(png.height(), 960);
  EXPECT_TRUE(Near(png.AtUp(270, 480), kGreen));  // the last frame's picture
}

TEST_F(WindowTest, AScreenshotShowsTheSceneThroughTheCameraAndTheUiOnTop) {
  auto* camObj = GameObject::Create("Main Camera");
  camObj->setTag("MainCamera");
  auto* cam = camObj->AddComponent<Camera>();
  cam->orthographicSize = 10;  // 48 pixels per unit on 540 x 960
  camObj->transform().setPosition({0, 0, -10});
  // Makes an object whose renderer has no picture set, so it appears as a placeholder named after
  // the object.
  auto sprite = [](const char* name, Vec3 pos, Vec3 scale, Color c, int order) {
    auto* go = GameObject::Create(name);
    go->transform().setPosition(pos);
    go->transform().setLocalScale(scale);
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->color = c;
    sr->sortingOrder = order;
  };
  // Room's centre lands at (270 - 3 x 48, 480 + 3 x 48) = (126, 624). It reaches 96 pixels from
  // there and the player on it 24, so a probe 80 to the left hits the room alone and one 20 off
  // both ways hits the player.
  sprite("Room", {-3, 3, 0}, {4, 4, 1}, kWhite, 0);
  sprite("Player", {-3, 3, 0}, {1, 1, 1}, kWhite, 1);
  sprite("Boss", {3, -3, 0}, {2, 2, 1}, kWhite, 1);
  ui::Canvas* hud = ui::CreateCanvas("Hud");
  ui::Image* bar = ui::CreateImage("TopBar", hud->gameObject(), {1080, 120}, "", kYellow);
  bar->rectTransform()->setAnchors({0, 1}, {1, 1});
  bar->rectTransform()->setPivot({0.5f, 1});
  bar->rectTransform()->setAnchoredPosition({0, 0});
  bar->rectTransform()->setSizeDelta({0, 120});

  window::WindowOptions o;
  o.screenshotPath = dir_ + "/match.png";
  o.frames = 2;
  o.pace = false;
  o.audio = false;
  ASSERT_EQ(window::RunWindowed(o, [] {
              World::Get().StepFrame(1.0f / 30);
              return true;
            }),
            0);
  EXPECT_EQ(cam->pixelWidth, 540);  // the camera took the window's size
  Png png(o.screenshotPath);
  ASSERT_TRUE(png.ok());
  // Placeholders: the name's colour under the tint.
  const Color room = Multiply(ColorFromName("Room"), kWhite), player = Multiply(ColorFromName("Player"), kWhite),
              boss = Multiply(ColorFromName("Boss"), kWhite);
  // If the two colours happened to match, the probes could not tell which sprite is on top.
  ASSERT_NE(room, player);
  EXPECT_TRUE(Near(png.AtUp(270 - 144 - 80, 480 + 144), room, 4));  // the room around the player
  EXPECT_TRUE(Near(png.AtUp(270 - 144 - 20, 480 + 144 - 20), player, 4));  // the player on it
  EXPECT_TRUE(Near(png.AtUp(270 + 144 + 40, 480 - 144 - 40), boss, 4));
  EXPECT_TRUE(Near(png.AtUp(270, 960 - 30), kYellow));  // the HUD's bar across the top
  EXPECT_TRUE(Near(png.AtUp(270, 300), kClear));
}

TEST_F(WindowTest, RunWindowedStopsWhenTheGameQuitsOrTheFrameSaysSo) {
  window::WindowOptions o;
  o.hidden = true;
  o.pace = false;
  o.audio = false;
  int frames = 0;
  // No frame limit is set, so the callback has to end the run: its fourth call returns false.
  EXPECT_EQ(window::RunWindowed(o, [&] { return ++frames < 4; }), 0);
  EXPECT_EQ(frames, 4);
  frames = 0;
  EXPECT_EQ(window::RunWindowed(o,
                                [&] {
                                  // The callback still returns true, so it is Quit that stops the
                                  // loop; a normal quit also gives 0.
                                  if (++frames == 2) Application::Quit();
                                  return true;
                                }),
            0);
  EXPECT_EQ(frames, 2);
}

TEST_F(WindowTest, AnUnwritableScreenshotFailsTheRun) {
  int errors = 0;
  auto sink = Log::Listen([&](LogLevel level, std::string_view) { errors += level == LogLevel::Error; });
  window::WindowOptions o;
  o.screenshotPath = dir_ + "/no/such/folder/shot.png";
  o.frames = 1;
  o.pace = false;
  o.audio = false;
  EXPECT_EQ(window::RunWindowed(o, [] { return true; }), 1);
  sink.Disconnect();
  EXPECT_GE(errors, 1);
}

}  // namespace

TEST_F(WindowTest, TypingGoesToTheFocusedTextField) {
  auto& w = Open();
  // The fixture does not reset the event system, so focus left by an earlier test is cleared here.
  ui::EventSystem::Reset();
  GameObject* go = GameObject::Create("field");
  auto* field = go->AddComponent<ui::InputField>();
  ui::PointerEventData click;
  field->OnPointerClick(click);
  ASSERT_TRUE(field->isFocused());
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "gi\xC3\xA9");  // "gié"
  // Typing takes effect inside HandleEvent: the text is checked without stepping a frame.
  w.HandleEvent(text);
  EXPECT_EQ(field->text(), "gi\xC3\xA9");
  w.HandleEvent(Key(SDL_SCANCODE_BACKSPACE, true));
  EXPECT_EQ(field->text(), "gi") << "one character, both of its bytes";
  std::string ended;
  Connection c = field->onEndEdit.AddListener([&](const std::string& t) { ended = t; });
  // Return ends the edit: it reports the text to onEndEdit and gives up focus, so the same text
  // event sent again below changes nothing.
  w.HandleEvent(Key(SDL_SCANCODE_RETURN, true));
  EXPECT_EQ(ended, "gi");
  EXPECT_FALSE(field->isFocused());
  w.HandleEvent(text);
  EXPECT_EQ(field->text(), "gi") << "no field in focus: nothing typed";
}
