// The main menu as the window draws it after the road's splash: the top bar's counters
// show the currency icons, the tab bar and the side buttons their icons, each as the
// picture atlas renders that icon alone; a locked mode is drawn in greys under its
// padlock, which keeps its colours. The match's HUD shows its buttons' icons the same way.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <string>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/pictures.h"
#include "engine/gfx/scene_producers.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/ui.h"
#include "engine/window/renderer.h"
#include "engine/window/window.h"
#include "engine/window/window_test_util.h"
#include "foundation/framework/ButtonLook.h"
#include "foundation/framework/PopupManager.h"
#include "menu_road.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"
#include "meta/quests/TicketPopup.h"
#include "screens/hud/UIInGame.h"
#include "screens/results/ResultScreens.h"

using namespace engine;
using window_test::Png;
using window_test::Rgba;

namespace {

// How far a pixel is from a grey.
int Chroma(Rgba p) { return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}); }

// The screen pixel (y from the top) of a screen-space point.
Rgba ShotAt(const Png& shot, Vec2 p) {
  return shot.At(static_cast<int>(std::lround(p.x)), shot.height() - 1 - static_cast<int>(std::lround(p.y)));
}

class MenuPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    window_test::UseHeadlessDrivers();
    window_test::FreshWorld();
    dir_ = window_test::TempDir("menu_pictures");
  }
  void TearDown() override { menu_road::EndWindowRun(window_, dir_); }
  // A hidden phone-sized window, and the road to the menu in it (null when the road
  // never got there).
  MainScreen* ToTheMenuInAWindow() {
    MainScreen* menu = menu_road::ToTheMenuInAWindow(540, 960, window_);
    if (!window_) {
      ADD_FAILURE() << "no window";
      return nullptr;
    }
    EXPECT_TRUE(window_->renderer().atlas().fontOpen()) << "the emoji font is installed (scripts/setup)";
    const window::WindowOptions o;
    clear_ = {static_cast<int>(std::lround(o.clearColor.r * 255)), static_cast<int>(std::lround(o.clearColor.g * 255)),
              static_cast<int>(std::lround(o.clearColor.b * 255)), 255};
    return menu;
  }
  // This frame (the match's scene too when asked) drawn by the window; its screenshot
  // in `file`.
  gfx::DrawList Shoot(bool withScene, const std::string& file) {
    const int scene = withScene ? gfx::RegisterSceneProducer() : -1, ui = gfx::RegisterUiProducer();
    gfx::DrawList frame = gfx::CollectFrame();
    if (scene >= 0) gfx::UnregisterProducer(scene);
    gfx::UnregisterProducer(ui);
    window_->Draw(frame);
    EXPECT_TRUE(window_->SaveScreenshot(file));
    window_->Present();
    return frame;
  }
  // A command's picture drawn alone where the frame has it: the share of its pixels the
  // frame shows alike.
  float AgreesAlone(const Png& shot, const gfx::DrawCmd& c, int& painted) {
    gfx::DrawList one;
    one.Sprite(gfx::Space::Screen, c.sprite, c.center, c.size, c.color, {}, c.rotation).greyed = c.greyed;
    window_->Draw(one);
    EXPECT_TRUE(window_->SaveScreenshot(dir_ + "/alone.png"));
    window_->Present();
    Png alone(dir_ + "/alone.png");
    return window_test::Agreement(shot, alone, clear_, painted);
  }
  // Which of `icons` the frame draws as the atlas draws them alone (of those drawn from
  // the sorting order `fromOrder` up).
  std::set<std::string> FoundAlone(const gfx::DrawList& frame, const Png& shot, const std::set<std::string>& icons,
                                   int fromOrder = std::numeric_limits<int>::min()) {
    std::set<std::string> found;
    for (const gfx::DrawCmd& c : frame.commands()) {
      const std::string name(gfx::SpriteName(c.sprite));
      if (c.kind != gfx::Kind::Sprite || !icons.count(name)) continue;
      if (c.order < fromOrder) continue;
      int painted = 0;
      const float share = AgreesAlone(shot, c, painted);
      if (painted == 0) continue;
      found.insert(name);
      EXPECT_GT(painted, 60) << name;
      EXPECT_GT(share, 0.8f) << name << " at " << c.center.x << ", " << c.center.y;
    }
    return found;
  }
  std::string dir_;
  std::unique_ptr<window::Window> window_;
  Rgba clear_{};
};

TEST_F(MenuPictures, TheMainMenuShowsItsIconsAndGreysALockedModeUnderItsPadlock) {
  MainScreen* menu = ToTheMenuInAWindow();
  ASSERT_NE(menu, nullptr) << "the road reached the menu";
  // A new player: PK is locked, survival open. The mode buttons show.
  ASSERT_NE(menu->btnGroup, nullptr);
  menu->btnGroup->SetActive(true);
  for (int frame = 0; frame < 30; ++frame) World::Get().StepFrame(1.0f / 30);

  const gfx::DrawList frame = Shoot(false, dir_ + "/menu.png");
  Png shot(dir_ + "/menu.png");
  ASSERT_TRUE(shot.ok());

  // The side buttons (the fight button is under the open mode chooser).
  const std::set<std::string> icons = {"icon_energy",      "icon_gem",           "icon_ticket",   "tab_icon_Shop",
                                       "tab_icon_Skin",    "tab_icon_Home",      "tab_icon_Booster",
                                       "tab_icon_SkillTree", "icon_daily",       "icon_missions", "icon_quests",
                                       "icon_spin",        "icon_best",          "icon_gem_offer", "icon_booster",
                                       "icon_ads",         "icon_fanpage",       "icon_setting",  "icon_noads",
                                       "icon_starter"};
  EXPECT_EQ(FoundAlone(frame, shot, icons), icons);

  // The locked mode and its padlock, the open mode beside it.
  auto commandOf = [&](ui::Graphic* g) -> const gfx::DrawCmd* {
    const Vec2 at = g->GetComponent<ui::RectTransform>()->GetWorldCorners()[0].xy();
    for (const gfx::DrawCmd& c : frame.commands())
      if (c.kind == gfx::Kind::Sprite && std::fabs(c.center.x - c.size.x * 0.5f - at.x) < 1 &&
          std::fabs(c.center.y - c.size.y * 0.5f - at.y) < 1 &&
          gfx::SpriteName(c.sprite) == g->GetComponent<ui::Image>()->sprite())
        return &c;
    return nullptr;
  };
  const gfx::DrawCmd* pk = commandOf(menu->pkModeBtn->GetComponent<ui::Image>());
  const gfx::DrawCmd* survivor = commandOf(menu->survivorBtn->GetComponent<ui::Image>());
  auto* padlockImage = menu->pkModeBtn->transform().GetChild(0)->gameObject()->GetComponent<ui::Image>();
  ASSERT_NE(padlockImage, nullptr);
  const gfx::DrawCmd* padlock = commandOf(padlockImage);
  ASSERT_TRUE(pk && survivor && padlock);
  EXPECT_TRUE(pk->greyed);
  EXPECT_FALSE(survivor->greyed);
  EXPECT_FALSE(padlock->greyed) << "the padlock keeps its colours";
  // The buttons' panels, right of the padlock and the label's middle.
  const Vec2 side{pk->size.x * 0.42f, 0};
  // (a disabled button is see-through a little, over the panel's blue-grey)
  EXPECT_LE(Chroma(ShotAt(shot, pk->center + side)), 12);
  EXPECT_GE(Chroma(ShotAt(shot, survivor->center + side)), 60);
  int painted = 0;
  EXPECT_GT(AgreesAlone(shot, *padlock, painted), 0.8f);
  EXPECT_GT(painted, 60);
  EXPECT_EQ(gfx::Pictures().missingCount(), 0);
}

// The match's HUD after the lobby: the pause button and the counters show their icons,
// the labels under them.
TEST_F(MenuPictures, TheMatchHudsButtonsShowTheirIcons) {
  MainScreen* menu = ToTheMenuInAWindow();
  ASSERT_NE(menu, nullptr) << "the road reached the menu";
  UIInGame* hud = menu_road::ToTheLobby(*menu);
  ASSERT_NE(hud, nullptr) << "the lobby opened";
  ASSERT_TRUE(menu_road::IntoTheMatch(*hud));

  const gfx::DrawList frame = Shoot(true, dir_ + "/hud.png");
  Png shot(dir_ + "/hud.png");
  ASSERT_TRUE(shot.ok());
  // Walking after the lobby, with no room yet: no bed button to offer.
  const std::set<std::string> icons = {"icon_pause", "icon_gold", "icon_energy"};
  EXPECT_EQ(FoundAlone(frame, shot, icons), icons);
  ASSERT_NE(hud->getoutBtn, nullptr);
  EXPECT_FALSE(hud->getoutBtn->gameObject()->activeSelf());
  EXPECT_EQ(gfx::Pictures().missingCount(), 0);
}

// The opened level book lies over the home page's buttons made after it: the No-ads
// and the settings buttons neither show through it nor take its taps.
TEST_F(MenuPictures, TheOpenBookCoversTheNoAdsAndSettingsButtons) {
  MainScreen* menu = ToTheMenuInAWindow();
  ASSERT_NE(menu, nullptr) << "the road reached the menu";
  ASSERT_TRUE(menu->removeAdsBtn && menu->settingBtn && menu->selectLevel);
  ASSERT_TRUE(menu->removeAdsBtn->gameObject()->activeInHierarchy());
  menu->OpenBook();
  for (int frame = 0; frame < 30; ++frame) World::Get().StepFrame(1.0f / 30);
  ASSERT_TRUE(menu->selectLevel->activeInHierarchy());

  auto* backdrop = menu->selectLevel->transform().Find("Backdrop")->gameObject()->GetComponent<ui::Image>();
  ASSERT_NE(backdrop, nullptr);
  std::vector<ui::DrawItem> items;
  ui::CollectDrawList(items);
  auto indexOf = [&](const ui::Graphic* g) {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].graphic == g) return static_cast<long>(i);
    return -1L;
  };
  const long book = indexOf(backdrop);
  ASSERT_GE(book, 0);
  const gfx::DrawList frame = Shoot(false, dir_ + "/book.png");
  Png shot(dir_ + "/book.png");
  ASSERT_TRUE(shot.ok());
  const auto book_corners = backdrop->GetComponent<ui::RectTransform>()->GetWorldCorners();
  int overlaps = 0;
  for (ui::Button* b : {menu->removeAdsBtn, menu->settingBtn}) {
    const std::string name = b->gameObject()->name();
    EXPECT_LT(indexOf(b->GetComponent<ui::Image>()), book) << name << " is drawn before the book";
    EXPECT_LT(indexOf(button_look::IconOf(b)), book) << name << "'s icon is drawn before the book";
    // Where the button and the book overlap (on a tall screen the top bar's button lies
    // over the book too), the book takes the tap and shows.
    const auto corners = b->GetComponent<ui::RectTransform>()->GetWorldCorners();
    const Vec2 lo{std::max(corners[0].x, book_corners[0].x), std::max(corners[0].y, book_corners[0].y)};
    const Vec2 hi{std::min(corners[2].x, book_corners[2].x), std::min(corners[2].y, book_corners[2].y)};
    if (lo.x + 4 >= hi.x || lo.y + 4 >= hi.y) continue;
    ++overlaps;
    const Vec2 middle = (lo + hi) * 0.5f;
    ui::Graphic* hit = ui::EventSystem::Raycast(middle);
    ASSERT_NE(hit, nullptr) << name;
    bool inBook = false;
    for (GameObject* go = hit->gameObject(); go && !inBook; go = go->parent()) inBook = go == menu->selectLevel;
    EXPECT_TRUE(inBook) << name << " takes the book's tap";
    // The book's dark backdrop, not the button's coloured panel.
    EXPECT_LT(Chroma(ShotAt(shot, middle)), 50) << name << " shows through the book";
  }
  EXPECT_GE(overlaps, 1) << "the No-ads button reaches into the book on a phone";
}

// A popup and a result screen as the window draws them: the ticket shop's round close
// shows its cross and no "X" over it, its packs the ticket and gem icons beside their
// numbers, its tasks the ticket; the lose screen's buttons their icons.
TEST_F(MenuPictures, APopupAndAResultScreenShowTheirButtonsIcons) {
  MainScreen* menu = ToTheMenuInAWindow();
  ASSERT_NE(menu, nullptr) << "the road reached the menu";
  auto& world = World::Get();
  TicketPopup* tickets = PopupManager::Instance()->showPopup<TicketPopup>();
  ASSERT_NE(tickets, nullptr);
  world.StepFrames(30, 1.0f / 30);
  // The popups' canvas: the side buttons' icons under the dim do not count.
  const int popups = PopupManager::Instance()->canvas->sortingOrder;
  {
    const gfx::DrawList frame = Shoot(false, dir_ + "/tickets.png");
    Png shot(dir_ + "/tickets.png");
    ASSERT_TRUE(shot.ok());
    const std::set<std::string> icons = {"btn_close", "icon_ticket", "icon_gem"};
    EXPECT_EQ(FoundAlone(frame, shot, icons, popups), icons);
    for (const gfx::DrawCmd& c : frame.commands()) {
      if (c.kind != gfx::Kind::Text) continue;
      EXPECT_NE(frame.TextOf(c), "X") << "a label over the close's cross";
    }
  }
  PopupManager::Instance()->ForceHideAll();
  LoseScreen* lose = LoseScreen::Instance();
  ASSERT_NE(lose, nullptr);
  lose->Show();
  world.StepFrames(5 * 30, 1.0f / 30);  // its buttons come after a few seconds
  PopupManager::Instance()->ForceHideAll();
  world.StepFrames(5, 1.0f / 30);
  const gfx::DrawList frame = Shoot(false, dir_ + "/lose.png");
  Png shot(dir_ + "/lose.png");
  ASSERT_TRUE(shot.ok());
  const std::set<std::string> icons = {"icon_ads", "tab_icon_SkillTree", "icon_retry", "icon_home"};
  EXPECT_EQ(FoundAlone(frame, shot, icons), icons);
  EXPECT_EQ(gfx::Pictures().missingCount(), 0);
}

}  // namespace
