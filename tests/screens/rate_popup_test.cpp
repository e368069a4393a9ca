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

using namespace engine;

namespace {

class RatingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    World::Get().SetClock(std::make_shared<ManualClock>());
    Tweens::KillAll();
    ui::EventSystem::Reset();
    ui::Install();
    PlayerPrefs::DeleteAll();
    Application::ResetForTests();
    AnalyticsManager::ClearLogged();
    rate_popup::RegisterTemplate();
  }
  void TearDown() override {
    Tweens::KillAll();
    World::Get().Reset();
    PlayerPrefs::DeleteAll();
    Application::ResetForTests();
  }
  RatePopup* Make() {
    GameObject* go = Templates::Instantiate(std::string(kPopupTemplateFolder) + "/RatePopup", nullptr);
    World::Get().StepFrame(0.02f);
    return go->GetComponent<RatePopup>();
  }
  static void Seconds(float s) { World::Get().StepFrames(static_cast<int>(s * 50 + 0.5f), 0.02f); }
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
  d.OnStarButtonClicked(1);
  EXPECT_EQ(Shown(d), 2);
  EXPECT_TRUE(d._badRateMessage->activeSelf());
  EXPECT_TRUE(d._feedbackInput->gameObject()->activeSelf());
  const float grown = d._panelRectTransform->GetComponent<ui::RectTransform>()->sizeDelta().y;
  d.OnStarButtonClicked(0);
  EXPECT_FLOAT_EQ(d._panelRectTransform->GetComponent<ui::RectTransform>()->sizeDelta().y, grown) << "never twice";
  EXPECT_GT(grown, tall);
  // Submitting 2 stars sends the feedback, trimmed and in lower case, and thanks.
  d._feedbackInput->setText("  Too HARD ");
  d.OnStarButtonClicked(1);
  d.SubmitRate();
  const auto& submit = AnalyticsManager::logged().back();
  EXPECT_EQ(submit.name, "app_review_submit");
  EXPECT_EQ(submit.params.at("status"), "star_2");
  EXPECT_EQ(submit.params.at("message"), "too hard");
  EXPECT_TRUE(d._thankForFeedbackMessage->activeSelf());
  EXPECT_TRUE(Application::openedUrls().empty());
  Seconds(0.6f);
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
  EXPECT_EQ(Application::openedUrls()[0].rfind(PopupRating::kStoreListing, 0), 0u);
  EXPECT_EQ(AnalyticsManager::logged().back().params.count("message"), 0u) << "no feedback above 3 stars";
  EXPECT_EQ(GameData::ShowRateCount(), 3);
  EXPECT_FALSE(RatePopup::IsDue(50));
  // The cached popup shown again still has its dialog.
  ASSERT_TRUE(popup->_popupRating->IsAlive());
  popup->onShowPopup();
  EXPECT_EQ(Shown(*popup->_popupRating), 5);
}

TEST_F(RatingTest, TheTwoButtonLayoutsFirstButtonRatesOne) {
  GameObject* go = GameObject::Create("dialog");
  go->SetActive(false);
  auto* d = go->AddComponent<PopupRating>();
  d->_typePopup = PopupRating::Type::TwoButtons;
  d->_button4Star = ui::CreateButton("b4", go, {100, 100});
  d->_button5Star = ui::CreateButton("b5", go, {100, 100});
  int hidden = 0;
  d->OnPopupHide.Subscribe([&](int stars) { hidden = stars; });
  go->SetActive(true);
  d->_button4Star->onClick.Invoke();
  EXPECT_EQ(AnalyticsManager::logged().back().params.at("status"), "star_1");
  EXPECT_FALSE(d->_button5Star->interactable());
  Seconds(0.6f);
  EXPECT_EQ(hidden, 1);
}

}  // namespace
