// The window on the game's road, as its screenshots show it: the splash's bar, then
// the menu with its top bar and its tab bar.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/window/window_test_util.h"
#include "app/run_game.h"

namespace {

using window_test::Png;
using window_test::Rgba;

bool Same(Rgba a, Rgba b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 6; }

// Runs the script in the window (dummy driver) from a fresh data folder under `dir`;
// the game's output, or a failure naming its exit code.
::testing::AssertionResult RunInWindow(const std::string& dir, const std::string& script) {
  const std::string file = dir + "/road.script";
  std::filesystem::create_directories(dir);
  std::ofstream(file) << script;
  int code = 0;
  const std::string out =
      RunGame("--script " + file + " --window-size 540x960 --seed 1 --data-dir " + dir + "/data", code);
  if (code == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "exit " << code << "\n" << out;
}

TEST(RoadWindow, TheSplashThenTheMenuWithItsTopBarAndTabBar) {
  const std::string dir = window_test::TempDir("road_window");
  const std::string splash = dir + "/splash.png", menu = dir + "/menu.png";
  ASSERT_TRUE(RunInWindow(dir, "seconds 1\nscreenshot " + splash + "\nwait-for MainScreen 40\n" +
                                    "wait-for !SplashManager 40\nseconds 0.5\nscreenshot " + menu + "\n"));

  Png a(splash);
  ASSERT_TRUE(a.ok());
  // The bar's back and the screen's background differ; the bar sits below the middle.
  const Rgba splashBack = a.At(270, 150);
  EXPECT_FALSE(Same(a.At(270 - 150, 480 + 100), splashBack)) << "the loading bar";

  Png m(menu);
  ASSERT_TRUE(m.ok());
  const Rgba back = m.At(270, 300);
  EXPECT_FALSE(Same(back, splashBack)) << "the menu replaced the splash";
  // The energy counter of the top bar, near the top left.
  EXPECT_FALSE(Same(m.At(100, 45), back)) << "the top bar";
  // The tab bar: a band across the whole width in the lower part of the screen.
  bool bar = false;
  for (int y = 600; y < 960 && !bar; ++y)
    bar = !Same(m.At(3, y), back) && !Same(m.At(536, y), back) && !Same(m.At(270, y), back);
  EXPECT_TRUE(bar) << "the tab bar";
}

// The simulated network's views are drawn where a phone shows them: the splash's MREC
// near the bottom, the menu's "main" banner on its cover at the bottom edge, narrower
// than the screen (a 320 dp banner on a phone 411 dp wide), the cover black beside it.
TEST(RoadWindow, TheSplashMRecAndTheMenusBannerAreDrawn) {
  const std::string dir = window_test::TempDir("road_window_ads");
  const std::string splash = dir + "/splash.png", menu = dir + "/menu.png";
  ASSERT_TRUE(RunInWindow(dir, "seconds 6\nscreenshot " + splash + "\nwait-for MainScreen 40\n" +
                                    "wait-for !SplashManager 40\nseconds 0.5\nscreenshot " + menu + "\n"));
  const Rgba box{199, 204, 214, 255};  // the drawn stand-in of an ad view
  Png a(splash);
  ASSERT_TRUE(a.ok());
  EXPECT_TRUE(Same(a.At(120, 700), box)) << "the splash MREC";
  EXPECT_FALSE(Same(a.At(20, 700), box)) << "the MREC is narrower than the screen";
  EXPECT_FALSE(Same(a.At(270, 300), box)) << "nothing of it in the upper half";

  Png m(menu);
  ASSERT_TRUE(m.ok());
  EXPECT_TRUE(Same(m.At(100, 945), box)) << "the main banner";
  EXPECT_TRUE(Same(m.At(440, 910), box)) << "the main banner";
  const Rgba cover = m.At(20, 945);
  EXPECT_LT(cover.r + cover.g + cover.b, 30) << "the black cover beside the banner";
  EXPECT_FALSE(Same(m.At(100, 860), box)) << "the banner is 50 dp tall, no more";
}

TEST(RoadWindow, TheLoseScreenDrawsItsAnimationAboveItsReward) {
  const std::string dir = window_test::TempDir("road_window_lose");
  const std::string shot = dir + "/lose.png";
  // Nobody plays the player, so the bosses win night 1.
  ASSERT_TRUE(RunInWindow(dir, "pref cf_show_daily_if_first 0\nwait-for MainScreen 40\nwait-for !SplashManager 40\n"
                               "tap fightBtn\ntap survivorBtn\ntap playBtn\nwait-for UIInGame\ntap readyBtn\n"
                               "wait-for LoseScreen 600\nseconds 2\nscreenshot " +
                                   shot + "\n"));
  Png p(shot);
  ASSERT_TRUE(p.ok());
  const Rgba back = p.At(40, 480);
  // The skeleton's picture sits between the title and the gem row, in the middle.
  int drawn = 0;
  for (int y = 200; y < 320; y += 10) drawn += !Same(p.At(270, y), back);
  EXPECT_GE(drawn, 5) << "the defeat animation's picture";
  EXPECT_TRUE(Same(p.At(60, 260), back)) << "and only there";
}

// Pixels of a rectangle that differ between two shots, and that differ from a colour.
int Differing(const Png& a, const Png& b, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += !Same(a.At(x, y), b.At(x, y));
  return n;
}
int Colours(const Png& a, int x0, int y0, int x1, int y1) {
  std::set<int> seen;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Rgba p = a.At(x, y);
      seen.insert((p.r / 16) << 8 | (p.g / 16) << 4 | (p.b / 16));
    }
  return static_cast<int>(seen.size());
}

TEST(RoadWindow, AMatchShowsItsCountersBoosterBarAndPortraits) {
  const std::string dir = window_test::TempDir("hud_window");
  const std::string bar = dir + "/bar.png", folded = dir + "/folded.png";
  {
    std::ofstream s(dir + "/hud.script");
    s << "pref cf_show_daily_if_first 0\npref game_res_lv_normal 3\nwait-for MainScreen 40\n"
      << "wait-for !SplashManager 40\ntap fightBtn\ntap survivorBtn\ntap playBtn\nwait-for UIInGame\n"
      << "tap readyBtn\nwait-for !Loading 10\npilot on\nwait-for tutBoosterCtrl 90\npilot off\nseconds 0.5\n"
      << "screenshot " << bar << "\ntap btnMore\nseconds 0.5\nscreenshot " << folded << "\n";
  }
  int code = 0;
  const std::string out =
      RunGame("--script " + dir + "/hud.script --window-size 540x960 --seed 1 --data-dir " + dir + "/data", code);
  ASSERT_EQ(code, 0) << out;
  Png a(bar), b(folded);
  ASSERT_TRUE(a.ok() && b.ok());
  // The booster column at the left: drawn, then folded away by "more".
  EXPECT_GT(Differing(a, b, 20, 290, 100, 660), 2000) << "the booster buttons";
  // The repair button stays (right of the room's wall, where rivals walk by).
  EXPECT_LT(Differing(a, b, 34, 675, 100, 740), 200) << "the repair button";
  // The top of the HUD: counters at the left, the portraits' row and the boss's below.
  EXPECT_GT(Colours(a, 10, 20, 130, 90), 6) << "the gold and energy counters";
  EXPECT_GT(Colours(a, 110, 66, 430, 114), 12) << "the character portraits";
  EXPECT_GT(Colours(a, 170, 120, 220, 170), 5) << "the boss portrait";
}

}  // namespace
