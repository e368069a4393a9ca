/*
 * Drives the rating dialog from the chosen stars to what it leaves behind: the analytics event,
 * the store page and the schedule of the next prompt. A low rating asks for feedback and puts the
 * prompt off, while a high one opens the store and ends the prompts. The tests run on a manual
 * clock, so delays pass only as frames are stepped. Preferences, tweens, opened links and the
 * world are shared by the whole process and are therefore cleared around each test.
 */
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/GameData.h"
#include "foundation/framework/FrameworkTemplates.h"
#include "screens/menu/RatePopup.h"
#include "sdk/analytics/AnalyticsManager.h"
#include "support/analytics_spy.h"

using namespace engine;

namespace {

class RatingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    // The clock goes in after the reset and before any object is made, so everything the test
    // creates runs on manual time.
    World::Get().SetClock(std::make_shared<ManualClock>());
    Tweens::KillAll();
    ui::EventSystem::Reset();
    ui::Install();
    PlayerPrefs::DeleteAll();
    Application::ResetForTests();
    analytics_spy::Build();
    rate_popup::RegisterTemplate();
  }
  void TearDown() override {
    Tweens::KillAll();
    World::Get().Reset();
    PlayerPrefs::DeleteAll();
    Application::ResetForTests();
  }
  RatePopup* Make() {
    // The popup comes from the template registered in SetUp, and one frame is stepped before its
    // component is handed out.
    GameObject* go = Templates::Instantiate(std::string(kPopupTemplateFolder) + "/RatePopup", nullptr);
    World::Get().StepFrame(0.02f);
    return go->GetComponent<RatePopup>();
  }
  // A frame is 0.02 s, so a second is 50. Adding 0.5 rounds to the nearest frame: 0.6 s gives 30,
  // even if the float product falls a hair below.
  static void Seconds(float s) { World::Get().StepFrames(static_cast<int>(s * 50 + 0.5f), 0.02f); }
  // What the analytics service received of an event, once its client has started.
  static std::vector<engine::ServiceRecorder::Line> SentToAnalytics(const std::string& name) {
    // Waits at most 10 seconds and returns an empty list if nothing arrives, so callers must check
    // the size before they read the first line.
    World::Get().StepUntil([&] { return !analytics_spy::Sent("analytics", name).empty(); }, 10, 0.02f);
    return analytics_spy::Sent("analytics", name);
  }
  static int Shown(const PopupRating& d) {
    int n = 0;
    for (GameObject* s : d._starImages) n += s->activeSelf();
    return n;
  }
};

TEST_F(RatingTest, StarsOpenAtFiveAndALowRatingAsksForFeedback) {
  RatePopup* popup = Make();
  PopupRating& d = *popup->_popupRating;
  popup->onShowPopup();
  EXPECT_EQ(Shown(d), 5);
  EXPECT_TRUE(d._goodRateMessage->activeSelf());
  EXPECT_FALSE(d._feedbackInput->gameObject()->activeSelf());
  const float tall = d._panelRectTransform->GetComponent<ui::RectTransform>()->sizeDelta().y;
  // The argument is an index from zero, so 1 means two stars.
  d.OnStarButtonClicked(1);
  EXPECT_EQ(Shown(d), 2);
  EXPECT_TRUE(d._badRateMessage->activeSelf());
  EXPECT_TRUE(d._feedbackInput->gameObject()->activeSelf());
  const float grown = d._panelRectTransform->GetComponent<ui::RectTransform>()->sizeDelta().y;
  // Still a low rating, so the feedback field is already open. The panel must keep its height
  // here, or every further low tap would make it taller.
  d.OnStarButtonClicked(0);
  EXPECT_FLOAT_EQ(d._panelRectTransform->GetComponent<ui::RectTransform>()->sizeDelta().y, grown) << "never twice";
  EXPECT_GT(grown, tall);
  // Submitting 2 stars sends the feedback, trimmed and in lower case, and thanks.
  d._feedbackInput->setText("  Too HARD ");
  d.OnStarButtonClicked(1);
  d.SubmitRate();
  const auto submit = SentToAnalytics("app_review_submit");
  ASSERT_EQ(submit.size(), 1u);
  // The status carries the number of stars, not the index: index 1 is sent as star_2.
  EXPECT_EQ(submit[0]["params"].value("status", ""), "star_2");
  EXPECT_EQ(submit[0]["params"].value("message", ""), "too hard");
  EXPECT_EQ(analytics_spy::Count("app_review_submit"), 0) << "the analytics service only";
  EXPECT_TRUE(d._thankForFeedbackMessage->activeSelf());
  EXPECT_TRUE(Application::openedUrls().empty());
  Seconds(0.6f);
  // The wiped preferences put the player at level 1, so the next prompt falls at level 6.
  EXPECT_EQ(GameData::ShowRateLevel(), 1 + 5) << "next prompt 5 levels on";
  EXPECT_EQ(GameData::ShowRateCount(), 1);
}

TEST_F(RatingTest, AHighRatingOpensTheStorePageAndEndsThePromptsEvenOnASecondShow) {
  RatePopup* popup = Make();
  PopupRating& d = *popup->_popupRating;
  popup->onShowPopup();
  d.SubmitRate();  // 5 stars
  Seconds(0.6f);
  ASSERT_EQ(Application::openedUrls().size(), 1u);
  // A search from position 0 that returns 0 means the link starts with the listing address,
  // whatever follows it.
  EXPECT_EQ(Application::openedUrls()[0].rfind(PopupRating::kStoreListing, 0), 0u);
  const auto submit = SentToAnalytics("app_review_submit");
  ASSERT_EQ(submit.size(), 1u);
  EXPECT_FALSE(submit[0]["params"].contains("message")) << "no feedback above 3 stars";
  // One high rating takes the count straight to 3, where a low one adds 1. From then on IsDue
  // refuses even level 50.
  EXPECT_EQ(GameData::ShowRateCount(), 3);
  EXPECT_FALSE(RatePopup::IsDue(50));
  // The cached popup shown again still has its dialog.
  ASSERT_TRUE(popup->_popupRating->IsAlive());
  popup->onShowPopup();
  EXPECT_EQ(Shown(*popup->_popupRating), 5);
}

TEST_F(RatingTest, TheTwoButtonLayoutsFirstButtonRatesOne) {
  GameObject* go = GameObject::Create("dialog");
  // The object stays inactive while the layout type and the buttons are filled in, so the dialog
  // comes to life at SetActive(true) with both already in place.
  go->SetActive(false);
  auto* d = go->AddComponent<PopupRating>();
  d->_typePopup = PopupRating::Type::TwoButtons;
  d->_button4Star = ui::CreateButton("b4", go, {100, 100});
  d->_button5Star = ui::CreateButton("b5", go, {100, 100});
  int hidden = 0;
  // Starts at zero, so a final 1 shows both that the signal fired and that it carried the one-star
  // rating.
  engine::Connection onHide = d->OnPopupHide.Connect([&](int stars) { hidden = stars; });
  go->SetActive(true);
  d->_button4Star->onClick.Invoke();
  EXPECT_FALSE(d->_button5Star->interactable());
  // Taken while the dialog is alive, because this handle turns false once the object is destroyed.
  // The raw pointer could not be tested after that.
  Ref<GameObject> dialog(go);
  const auto submit = SentToAnalytics("app_review_submit");
  ASSERT_EQ(submit.size(), 1u);
  EXPECT_EQ(submit[0]["params"].value("status", ""), "star_1");
  Seconds(0.6f);
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(dialog) << "a dialog of its own hides and goes";
}

}  // namespace
