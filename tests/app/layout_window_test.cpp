// The layout check over the screens, tab pages and popups a player reaches, in a window
// (its fonts measure the labels, its emoji font draws the pictures) at a phone's
// 540 x 960 and a tall phone's 1080 x 2400: no label cut, no button covered, off the
// screen or under the tab bar, no page drawn under another tab, no picture without its
// row. Screenshots of the shop, quests, missions, the skin page and a match are kept
// with KEEP_SHOTS.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/LayoutCheck.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/scene_producers.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_query.h"
#include "engine/ui/ui_system.h"
#include "engine/window/renderer.h"
#include "engine/window/window.h"
#include "engine/window/window_test_util.h"
#include "foundation/framework/PopupManager.h"
#include "menu_road.h"
#include "meta/rewards/GlobalManager.h"
#include "screens/menu/PopupNoti.h"
#include "screens/hud/UIInGame.h"

using namespace engine;

namespace {

struct Size {
  int w, h;
};

class LayoutWindow : public ::testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    window_test::UseHeadlessDrivers();
    window_test::FreshWorld();
    dir_ = window_test::TempDir(fmt::format("layout_{}x{}", GetParam().w, GetParam().h));
  }
  void TearDown() override { menu_road::EndWindowRun(window_, dir_); }
  MainScreen* ToTheMenuInAWindow() {
    MainScreen* menu = menu_road::ToTheMenuInAWindow(GetParam().w, GetParam().h, window_);
    if (!window_) ADD_FAILURE() << "no window";
    return menu;
  }
  static void Step(float seconds) { World::Get().StepFrames(static_cast<int>(seconds * 30), 1.0f / 30); }
  // The layout of what is shown now (of class `name`, or the top one).
  void Check(const std::string& where, const std::string& name = "") {
    const app::LayoutReport r =
        app::CheckShownLayout(name, [this](const gfx::Picture& p) { return window_->renderer().atlas().CanDraw(p); });
    if (!r.shown) {
      ADD_FAILURE() << where << ": " << (name.empty() ? "nothing" : name) << " is not shown";
      return;
    }
    walked_ += fmt::format(" {} ({})", where, r.name);
    for (const auto& f : r.faults) faults_.push_back(where + ": " + f);
  }
  void Shoot(const std::string& name, bool withScene = false) {
    const int scene = withScene ? gfx::RegisterSceneProducer() : -1, ui = gfx::RegisterUiProducer();
    gfx::DrawList frame = gfx::CollectFrame();
    if (scene >= 0) gfx::UnregisterProducer(scene);
    gfx::UnregisterProducer(ui);
    window_->Draw(frame);
    EXPECT_TRUE(window_->SaveScreenshot(dir_ + "/" + name + ".png"));
    window_->Present();
    window_test::Png shot(dir_ + "/" + name + ".png");
    EXPECT_TRUE(shot.ok()) << name;
  }
  // Taps the active object of that name (the first found) at its centre.
  static bool Tap(const std::string& name) {
    GameObject* go = World::Get().FindByName(name);
    auto* rt = go && go->activeInHierarchy() ? go->GetComponent<ui::RectTransform>() : nullptr;
    if (!rt) return false;
    ui::EventSystem::Click(rt->WorldCenter());
    return true;
  }
  // The screen box of the active object of that name: x0, y0, x1, y1.
  static std::array<float, 4> Box(const std::string& name) {
    GameObject* go = World::Get().FindByName(name);
    auto* rt = go && go->activeInHierarchy() ? go->GetComponent<ui::RectTransform>() : nullptr;
    EXPECT_NE(rt, nullptr) << name;
    if (!rt) return {0, 0, 0, 0};
    const auto c = rt->GetWorldCorners();
    std::array<float, 4> b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const auto& p : c) b = {std::min(b[0], p.x), std::min(b[1], p.y), std::max(b[2], p.x), std::max(b[3], p.y)};
    return b;
  }
  static bool Inside(const std::array<float, 4>& a, const std::array<float, 4>& in) {
    return a[0] >= in[0] - 0.5f && a[1] >= in[1] - 0.5f && a[2] <= in[2] + 0.5f && a[3] <= in[3] + 0.5f;
  }
  static bool Meet(const std::array<float, 4>& a, const std::array<float, 4>& b) {
    return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
  }
  // The screen x of the centre of the active object of that name.
  static float CentreX(const std::string& name) {
    GameObject* go = World::Get().FindByName(name);
    auto* rt = go && go->activeInHierarchy() ? go->GetComponent<ui::RectTransform>() : nullptr;
    EXPECT_NE(rt, nullptr) << name;
    return rt ? rt->WorldCenter().x : -1;
  }
  void Report() {
    std::string all;
    for (const auto& f : faults_) all += "\n  " + f;
    EXPECT_TRUE(faults_.empty()) << faults_.size() << " layout fault(s) at " << GetParam().w << " x " << GetParam().h
                                 << ":" << all << "\nwalked:" << walked_;
    if (getenv("LAYOUT_WALK")) std::cout << "walked:" << walked_ << std::endl;
  }

  std::unique_ptr<window::Window> window_;
  std::string dir_;
  std::vector<std::string> faults_;
  std::string walked_;
};

TEST_P(LayoutWindow, EveryScreenPageAndPopupOfTheMenuAndTheMatchLaysOutCleanly) {
  MainScreen* menu = ToTheMenuInAWindow();
  ASSERT_NE(menu, nullptr) << "the road reached the menu";
  // The home page while its wanderer walks its path.
  for (int i = 0; i < 8; ++i) {
    Step(2);
    Check(fmt::format("home at {} s", 2 * (i + 1)), "MainScreen");
  }
  // The tab pages, each after its slide.
  const char* tabs[] = {"Shop", "Skin", "Booster", "SkillTree"};
  const int index[] = {0, 1, 3, 4};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(Tap(fmt::format("tab{}Btn", tabs[i]))) << tabs[i];
    Step(1);
    Check(std::string("tab ") + tabs[i], "MainScreen");
    EXPECT_EQ(menu->currTab, index[i]);
    if (i == 0) Shoot("shop");
    if (i == 1) Shoot("skins");
  }
  ASSERT_TRUE(Tap("tabHomeBtn"));
  Step(1);
  // The mode chooser and the level book over the home page.
  ASSERT_TRUE(Tap("fightBtn"));
  Step(1);
  Check("mode chooser", "MainScreen");
  {
    // The skin preview under the fight button is drawn under the chooser that opens there.
    std::vector<ui::DrawItem> items;
    ui::CollectDrawList(items);
    long skin = -1, chooser = -1;
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].graphic == menu->skin) skin = static_cast<long>(i);
      if (items[i].graphic && items[i].graphic->gameObject() == menu->btnGroup) chooser = static_cast<long>(i);
    }
    EXPECT_GE(skin, 0);
    EXPECT_LT(skin, chooser) << "the skin preview is drawn over the mode chooser";
  }
  menu->btnGroup->SetActive(false);
  menu->OpenBook();
  Step(1);
  Check("level book", "MainScreen");
  ASSERT_TRUE(Tap("closeBookBtn"));
  Step(1);

  // The home page's popups, each opened by its button.
  const std::vector<std::pair<const char*, const char*>> popups = {
      {"dailyGiftBtn", "daily gift"},  {"missionBtn", "missions"},     {"questBtn", "quests"},
      {"spinBtn", "spin"},             {"bestSellerBtn", "best sellers"}, {"ticketBtn", "tickets"},
      {"earnEnergyBtn", "energy ad"},  {"earnGemPopupBtn", "gems ad"}, {"gemPopupBtn", "gems offer"},
      {"boosterPopupBtn", "boosters offer"}, {"settingBtn", "settings"}};
  for (const auto& [button, what] : popups) {
    ASSERT_TRUE(Tap(button)) << button;
    Step(1);
    Check(what);
    if (std::string(button) == "dailyGiftBtn") {
      // The day claimed: its mark lies clear of its gift's picture.
      ASSERT_TRUE(Tap("claimBtn"));
      Step(1);
      GameObject* band = World::Get().FindByName("markBand");
      ASSERT_TRUE(band && band->activeInHierarchy()) << "day 1 is marked claimed";
      GameObject* day = band->parent()->parent();
      ui::RectTransform* icon = day->transform().Find("reward0/icon")->gameObject()->GetComponent<ui::RectTransform>();
      const auto a = band->GetComponent<ui::RectTransform>()->GetWorldCorners(), b = icon->GetWorldCorners();
      EXPECT_TRUE(a[0].y >= b[1].y || a[1].y <= b[0].y) << "the Claimed mark over the " << day->name() << " icon";
    }
    if (std::string(button) == "missionBtn") Shoot("missions");
    if (std::string(button) == "questBtn") {
      Shoot("quests");
      for (const char* page : {"weeklyGiftButton", "achievementButton"}) {
        ASSERT_TRUE(Tap(page)) << page;
        Step(0.5f);
        Check(std::string("quests ") + page);
      }
    }
    if (std::string(button) == "settingBtn") {
      ASSERT_TRUE(Tap("giftCodeBtn"));
      Step(1);
      Check("gift code");
      ASSERT_TRUE(Tap("receiveBtn"));  // nothing typed: it says so
      Step(0.5f);
      Check("gift code message");
    }
    PopupManager::Instance()->ForceHideAll();
    Step(0.5f);
  }

  // A notice, and the reward popup of one item.
  // OK alone and a single reward sit in the middle.
  PopupNoti::ShowNoti(PopupNoti::Type::None, true, "The purchase was cancelled.");
  Step(1);
  Check("notice");
  EXPECT_NEAR(CentreX("_closeButton"), GetParam().w / 2.0f, 1);
  PopupManager::Instance()->ForceHideAll();
  GlobalManager::ShowRewards({{EPayoutData::Gem, 100}});
  Step(1);
  Check("one reward");
  EXPECT_NEAR(CentreX("itemReward0"), GetParam().w / 2.0f, 1);
  PopupManager::Instance()->ForceHideAll();
  Step(0.5f);

  // The lobby, then the match's HUD.
  UIInGame* hud = menu_road::ToTheLobby(*menu);
  ASSERT_NE(hud, nullptr) << "the lobby opened";
  Check("lobby");
  PopupManager::Instance()->ForceHideAll();  // a skin trial the lobby may offer
  Step(0.5f);
  Check("lobby", "UIInGame");
  EXPECT_NEAR(CentreX("boss0"), GetParam().w / 2.0f, 1) << "the night's one boss in the middle";
  ASSERT_TRUE(menu_road::IntoTheMatch(*hud));
  Check("match");
  Step(20);  // past the first boss's countdown
  PopupManager::Instance()->ForceHideAll();
  Check("match after 20 s");
  {
    // The counters and the portraits stand on the top band, which hides the world under
    // them (a boss's bar and level), and no counter runs under a portrait.
    const auto band = Box("topHudBand");
    for (const char* counter : {"coinText", "diamondText", "timeTxt", "countEnemies", "totalEnemies"}) {
      const auto box = Box(counter);
      EXPECT_TRUE(Inside(box, band)) << counter << " on the top band";
      for (int id = 0; id < 6; ++id)
        EXPECT_FALSE(Meet(box, Box(fmt::format("SelectImage{}", id)))) << counter << " under portrait " << id;
    }
    for (int id = 0; id < 6; ++id)
      EXPECT_TRUE(Inside(Box(fmt::format("SelectImage{}", id)), band)) << "portrait " << id << " on the top band";
  }
  Shoot("match", true);
  Report();
}

INSTANTIATE_TEST_SUITE_P(Phones, LayoutWindow, ::testing::Values(Size{540, 960}, Size{1080, 2400}),
                         [](const auto& info) { return fmt::format("{}x{}", info.param.w, info.param.h); });

}  // namespace
