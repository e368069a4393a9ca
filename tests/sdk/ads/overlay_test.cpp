#include <gtest/gtest.h>

#include <vector>

#include "engine/core/templates.h"
#include "engine/core/time.h"
#include <fmt/format.h>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "sdk/support/sdk_fixture.h"

using namespace sdk_test;

namespace {

class OverlayTest : public SdkFixture {
 protected:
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
  engine::Time::setTimeScale(0.5f);
  overlay->Show(10);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_TRUE(overlay->gameObject()->activeSelf());
  std::vector<std::string> dots{overlay->_txtLoading->text()};
  float fiveSecondPercent = -1;
  for (int i = 0; i < 300 && Now() < 9.9f; ++i) {
    engine::World::Get().StepFrame(1.0f / 60.0f);
    if (dots.back() != overlay->_txtLoading->text()) dots.push_back(overlay->_txtLoading->text());
    if (fiveSecondPercent < 0 && Now() >= 5.0f) fiveSecondPercent = overlay->progress();
  }
  ASSERT_GE(dots.size(), 6u);
  EXPECT_EQ((std::vector<std::string>(dots.begin(), dots.begin() + 6)),
            (std::vector<std::string>{"", ".", "..", "...", "", "."}));
  EXPECT_NEAR(fiveSecondPercent, 0.5f, 0.02f);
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
  overlay->Hide();
  EXPECT_EQ(engine::Time::timeScale(), 0.75f);
  overlay->Show(1);
  // 0.33 of the way after ten steps of 0.033 s: "33%", never rounded up.
  engine::World::Get().StepUntil([&] { return overlay->progress() >= 0.32f; }, 2, 1.0f / 60.0f);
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
  drawn->Show(AdUnitSize::Banner, AdUnitPosition::Top);
  Step(0.1f);
  ASSERT_TRUE(drawn->gameObject()->activeSelf());
  auto* rt = drawn->_bannerBackground->rectTransform();
  EXPECT_EQ(rt->pivot().y, 1);
  EXPECT_EQ(rt->sizeDelta().x, 1080);
  EXPECT_EQ(rt->sizeDelta().y, drawn->rect().height);
  EXPECT_GT(rt->sizeDelta().y, 0);
  EXPECT_EQ(rt->anchoredPosition().y, 1920);
  drawn->Hide();
  Step(0.1f);
  EXPECT_FALSE(drawn->gameObject()->activeSelf());
  engine::Device::ResetForTests();
}

}  // namespace
