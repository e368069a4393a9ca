/*
 * Checks the two things the SDK draws itself: the loading overlay, which freezes game time while
 * it is up, and the black cover behind a banner. The first tests create these objects directly and
 * read their fields, while the last builds the whole SDK and looks for their commands in the
 * frame's draw list. Time scale and device metrics are global, so the tests that change them put
 * them back before they end.
 */
#include <gtest/gtest.h>
#include <fmt/format.h>

#include <vector>

#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/scene_producers.h"
#include "engine/services/ad_view_drawing.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "sdk/config/TavrikSDK.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "sdk/support/sdk_fixture.h"

using namespace sdk_test;

namespace {

class OverlayTest : public SdkFixture {
 protected:
  // The template has to be registered before it can be instantiated. The overlay starts inactive
  // and appears with Show.
  SplashLoadingLite* Make() {
    SplashLoadingLite::RegisterTemplate();
    engine::GameObject* go = engine::Templates::Instantiate(SplashLoadingLite::kTemplate);
    return go->GetComponent<SplashLoadingLite>();
  }
};

TEST_F(OverlayTest, TheDotsCycleTheBarFillsInRealTimeAndHideRestoresTheTimeScale) {
  SplashLoadingLite* overlay = Make();
  ASSERT_TRUE(overlay);
  EXPECT_FALSE(overlay->gameObject()->activeSelf());
  // A scale other than 0 or 1 shows that Hide brings back the value found by Show and does not
  // simply set 1.
  engine::Time::setTimeScale(0.5f);
  overlay->Show(10);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_TRUE(overlay->gameObject()->activeSelf());
  std::vector<std::string> dots{overlay->_txtLoading->text()};
  float fiveSecondPercent = -1;
  for (int i = 0; i < 300 && Now() < 9.9f; ++i) {
    engine::World::Get().StepFrame(1.0f / 60.0f);
    // A text is stored only when it changes, so the list holds the sequence of steps however many
    // frames each one lasts.
    if (dots.back() != overlay->_txtLoading->text()) dots.push_back(overlay->_txtLoading->text());
    if (fiveSecondPercent < 0 && Now() >= 5.0f) fiveSecondPercent = overlay->progress();
  }
  // Must be an ASSERT, because the next check builds a range from the first six entries.
  ASSERT_GE(dots.size(), 6u);
  EXPECT_EQ((std::vector<std::string>(dots.begin(), dots.begin() + 6)),
            (std::vector<std::string>{"", ".", "..", "...", "", "."}));
  EXPECT_NEAR(fiveSecondPercent, 0.5f, 0.02f);
  // The overlay is hidden well before its 10 s are over, yet the bar and the text must still end
  // at full.
  overlay->Hide();
  EXPECT_EQ(overlay->_txtPercent->text(), "100%");
  EXPECT_FLOAT_EQ(overlay->_progressBar->fillAmount(), 1);
  EXPECT_EQ(engine::Time::timeScale(), 0.5f);
  EXPECT_FALSE(overlay->gameObject()->activeSelf());
  engine::Time::setTimeScale(1);
}

TEST_F(OverlayTest, APercentageIsTruncatedAndAHideWithoutAShowKeepsTheTimeScale) {
  SplashLoadingLite* overlay = Make();
  engine::Time::setTimeScale(0.75f);
  // No Show has saved a scale yet, so Hide must leave the current one alone.
  overlay->Hide();
  EXPECT_EQ(engine::Time::timeScale(), 0.75f);
  overlay->Show(1);
  // 0.33 of the way after ten steps of 0.033 s: "33%", never rounded up.
  engine::World::Get().StepUntil([&] { return overlay->progress() >= 0.32f; }, 2, 1.0f / 60.0f);
  // The cast cuts off the fraction, so a progress of 0.329 reads "32%".
  EXPECT_EQ(overlay->_txtPercent->text(), fmt::format("{}%", static_cast<int>(overlay->progress() * 100)));
  overlay->Hide();
  EXPECT_EQ(engine::Time::timeScale(), 0.75f);
  engine::Time::setTimeScale(1);
  EXPECT_EQ(SplashLoadingLite::GenDots(0), "");
  EXPECT_EQ(SplashLoadingLite::GenDots(-2), "");
  EXPECT_EQ(SplashLoadingLite::GenDots(3), "...");
}

TEST_F(OverlayTest, TheCoverDrawsAnOpaqueStripAtTheBannersEdgeOnItsOwnCanvas) {
  engine::Device::SetScreen(1080, 1920, 480);
  Build();
  BannerBackground* drawn = BannerBackground::Create(nullptr);
  ASSERT_TRUE(drawn->_canvasUI && drawn->_bannerBackground);
  EXPECT_EQ(drawn->_canvasUI->sortingOrder, 499);
  EXPECT_EQ(drawn->_bannerBackground->color().a, 1);
  EXPECT_EQ(drawn->_bannerBackground->color().r, 0);
  // The strip hangs from the top edge for a top banner and stands on the bottom one
  // otherwise, each time with that edge's safe-area inset: 100 px above, 60 below.
  engine::Device::SetSafeArea({0, 60, 1080, 1760});
  const float bannerHeight = AdsManager::GetBannerHeightInPx(AdUnitSize::Banner, AdUnitPosition::Top, true);
  ASSERT_GT(bannerHeight, 0);
  // The insets follow from the safe area, which starts 60 px above the bottom and is 1760 px tall:
  // 1920 - 60 - 1760 leaves 100 px at the top. The left and right variants use the same strip as
  // their edge, and Center is treated like the bottom.
  struct Case {
    AdUnitPosition position;
    float pivotY, y, inset;
  };
  for (const Case& c : {Case{AdUnitPosition::Top, 1, 1920, 100}, Case{AdUnitPosition::Bottom, 0, 0, 60},
                        Case{AdUnitPosition::TopLeft, 1, 1920, 100}, Case{AdUnitPosition::BottomLeft, 0, 0, 60},
                        Case{AdUnitPosition::TopRight, 1, 1920, 100}, Case{AdUnitPosition::Center, 0, 0, 60}}) {
    SCOPED_TRACE(static_cast<int>(c.position));
    drawn->Show(AdUnitSize::Banner, c.position);
    Step(0.1f);
    ASSERT_TRUE(drawn->gameObject()->activeSelf());
    auto* rt = drawn->_bannerBackground->rectTransform();
    EXPECT_EQ(rt->pivot().x, 0);
    EXPECT_EQ(rt->pivot().y, c.pivotY);
    EXPECT_EQ(rt->sizeDelta().x, 1080);
    // The strip covers the banner and the inset beyond it, so the game does not show through
    // between the banner and the screen edge.
    EXPECT_EQ(rt->sizeDelta().y, bannerHeight + c.inset);
    EXPECT_EQ(rt->sizeDelta().y, drawn->rect().height);
    EXPECT_EQ(rt->anchoredPosition().x, 0);
    EXPECT_EQ(rt->anchoredPosition().y, c.y);
  }
  drawn->Hide();
  Step(0.1f);
  EXPECT_FALSE(drawn->gameObject()->activeSelf());
  // The screen and safe area set here would otherwise carry over into later tests.
  engine::Device::ResetForTests();
}

// The SDK as the game builds it: the cover is drawn as a black strip under the banner
// stand-in, reaching the safe-area inset below it, and a return to the app draws the
// overlay over everything.
TEST_F(OverlayTest, TheGameDrawsTheCoverUnderTheBannerAndTheOverlayOnAReturn) {
  engine::Device::SetScreen(540, 960, 160);
  engine::Device::SetSafeArea({0, 40, 540, 920});
  engine::ui::Install();
  TavrikSDK::Build();
  // The ids are kept because the producers are registered globally and have to be unregistered at
  // the end of the test.
  std::vector<int> producers{engine::gfx::RegisterUiProducer(), engine::RegisterAdViewProducer()};
  ASSERT_TRUE(Until([] { return AdsManager::IsInitialized.has_value(); }, 20));
  DataSdkManager::PreloadPrefabResources();
  ASSERT_TRUE(DataSdkManager::IaaSettings::LiteSplashLoading());
  AdsManager::ShowBanner("main");
  Step(1);

  // Each call collects the frame again, so a pointer from an earlier call should not be used after
  // the next one. The cover's numbers are copied out below for that reason.
  auto find = [](auto pred) -> const engine::gfx::DrawCmd* {
    engine::gfx::DrawList& list = engine::gfx::CollectFrame();
    for (const auto& c : list.commands())
      if (pred(list, c)) return &c;
    return nullptr;
  };
  // The cover has no text to search for, so it is recognised by its look: an opaque black
  // rectangle in screen space, as wide as the 540 px screen.
  const auto* cover = find([](auto&, const engine::gfx::DrawCmd& c) {
    return c.kind == engine::gfx::Kind::Rect && c.space == engine::gfx::Space::Screen && c.color.r == 0 &&
           c.color.a == 1 && c.size.x == 540;
  });
  ASSERT_TRUE(cover);
  const float coverHeight = cover->size.y, coverBottom = cover->center.y - cover->size.y / 2;
  const int coverOrder = cover->order;
  EXPECT_EQ(coverOrder, 499);
  // Positions are centres with y growing upwards: a strip 90 px tall has its centre at 45, which
  // puts its bottom edge at 0.
  EXPECT_FLOAT_EQ(coverBottom, 0);
  const auto* banner = find([](auto& l, const engine::gfx::DrawCmd& c) { return l.TextOf(c) == "Ad banner"; });
  ASSERT_TRUE(banner);
  EXPECT_GT(banner->layer, 0) << "the banner stand-in draws over the cover";
  EXPECT_FLOAT_EQ(coverHeight, 50 + 40) << "banner height plus the safe-area inset";

  AdsManager::IsCanShowBackOpenAd = true;
  engine::Application::NotifyPause(true);
  Step(31, 0.5f);
  engine::Application::NotifyPause(false);
  Step(0.2f);
  const auto* percent = find([](auto& l, const engine::gfx::DrawCmd& c) {
    std::string_view t = l.TextOf(c);
    // The empty check comes first because back() must not be called on an empty view.
    return !t.empty() && t.back() == '%';
  });
  ASSERT_TRUE(percent) << "the overlay is drawn";
  // Above the cover's order of 499, so the overlay is drawn over it.
  EXPECT_EQ(percent->order, 1000);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  // The scale returning to 1 is the sign that the overlay has been hidden again.
  ASSERT_TRUE(Until([] { return engine::Time::timeScale() == 1; }, 15));
  AdsManager::IsCanShowBackOpenAd = false;
  for (int id : producers) engine::gfx::UnregisterProducer(id);
  engine::Device::ResetForTests();
}

}  // namespace
