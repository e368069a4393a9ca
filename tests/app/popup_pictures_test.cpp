// The build menu as the window draws it: its price buttons show the currency icons,
// each as the picture atlas renders that icon alone.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/gfx/draw_list.h"
#include "engine/gfx/pictures.h"
#include "engine/gfx/scene_producers.h"
#include "engine/ui/rect_transform.h"
#include "engine/window/renderer.h"
#include "engine/window/window.h"
#include "engine/window/window_test_util.h"
#include "screens/hud/MatchScreens.h"
#include "screens/popups_fixture.h"

using window_test::Png;
using window_test::Rgba;

namespace {

class PopupPictures : public PopupsTest {
 protected:
  // The screens are the match's HUD, as the game boots them.
  void SetUp() override {
    match_screens::InstallHud();
    PopupsTest::SetUp();
  }
};

TEST_F(PopupPictures, TheBuildMenusPriceButtonsShowTheCurrencyIcons) {
  window_test::UseHeadlessDrivers();
  const std::string dir = window_test::TempDir("popup_pictures");
  engine::window::WindowOptions o;
  o.width = 540;
  o.height = 960;
  o.hidden = true;
  auto window = engine::window::Window::Open(o);
  ASSERT_NE(window, nullptr);
  if (!window->renderer().atlas().fontOpen()) GTEST_SKIP() << "no emoji font (scripts/setup installs it)";
  SetTotals(5000, 5000);
  BuildItemsPopup* popup = OpenBuild(FirstEmpty(home));
  ASSERT_NE(popup, nullptr);
  Step(30);  // opened and laid out for the window's size
  const int ui = engine::gfx::RegisterUiProducer();
  const engine::gfx::DrawList frame = engine::gfx::CollectFrame();
  engine::gfx::UnregisterProducer(ui);
  window->Draw(frame);
  ASSERT_TRUE(window->SaveScreenshot(dir + "/menu.png"));
  window->Present();
  Png shot(dir + "/menu.png");

  const Rgba clear{static_cast<int>(std::lround(o.clearColor.r * 255)), static_cast<int>(std::lround(o.clearColor.g * 255)),
                   static_cast<int>(std::lround(o.clearColor.b * 255)), 255};
  int icons = 0;
  for (const engine::gfx::DrawCmd& c : frame.commands()) {
    const std::string_view name = engine::gfx::SpriteName(c.sprite);
    if (c.kind != engine::gfx::Kind::Sprite || (name != "icon_gold" && name != "icon_energy")) continue;
    // The icon alone, where the menu put it.
    engine::gfx::DrawList one;
    one.Sprite(engine::gfx::Space::Screen, c.sprite, c.center, c.size, c.color, {}, c.rotation);
    window->Draw(one);
    ASSERT_TRUE(window->SaveScreenshot(dir + "/alone.png"));
    window->Present();
    Png alone(dir + "/alone.png");
    int painted = 0;
    const float share = window_test::Agreement(shot, alone, clear, painted);
    if (painted == 0) continue;
    ++icons;
    EXPECT_GT(painted, 100) << name;
    EXPECT_GT(share, 0.8f) << name << " at " << c.center.x << ", " << c.center.y;
  }
  EXPECT_GE(icons, 2) << "the cards' price buttons";
  EXPECT_EQ(engine::gfx::Pictures().missingCount(), 0);
  window.reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
