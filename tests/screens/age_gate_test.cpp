/*
 * Drives the age popup through its buttons and a manual clock, then reads the result from the
 * prefs and the recorded analytics events. A change of age restarts the close countdown, while the
 * submit button appears two seconds after the first change. Submitting runs the callback given to
 * Show, and Hide then removes the popup.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "screens/startup/PopupAgeConsent.h"
#include "support/analytics_spy.h"

using namespace engine;

namespace {

class AgeGateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    World::Get().SetClock(std::make_shared<ManualClock>());
    Tweens::KillAll();
    ui::EventSystem::Reset();
    ui::Install();
    PlayerPrefs::DeleteAll();
    analytics_spy::Build();
    GameObject* root = GameObject::Create("gate");
    root->SetActive(false);  // woken once its fields are set, as a template is
    PopupAgeConsent::Build(*root);
    gate = root->GetComponent<PopupAgeConsent>();
    root->SetActive(true);
  }
  void TearDown() override {
    Tweens::KillAll();
    World::Get().Reset();
    PlayerPrefs::DeleteAll();
  }
  // Runs s seconds at 50 frames a second. Adding 0.5 rounds the count, so 1.9 s gives 95 frames
  // even if the float product falls just short.
  static void Seconds(float s) { World::Get().StepFrames(static_cast<int>(s * 50 + 0.5f), 0.02f); }
  PopupAgeConsent* gate = nullptr;
};

TEST_F(AgeGateTest, TheAgeStopsAtBothEndsAndEveryChangeRestartsTheCountdown) {
  bool done = false;
  gate->Show([&] { done = true; });
  EXPECT_EQ(gate->_textAge->text(), "20");
  EXPECT_EQ(gate->_textCountDown->text(), "Auto close and show later in 5s");
  Seconds(3);  // 1 s wait, then 2 s of countdown
  // Twenty presses from 20 would reach 40, but the age stops at 36, which is shown as ">35".
  for (int i = 0; i < 20; ++i) gate->_buttonNext->onClick.Invoke();
  EXPECT_EQ(gate->_ageUser, 36);
  EXPECT_EQ(gate->_textAge->text(), ">35");
  EXPECT_EQ(gate->_textCountDown->text(), "Auto close and show later in 5s");
  Seconds(1.9f);
  EXPECT_FALSE(gate->_buttonSubmit->gameObject()->activeSelf()) << "not before 2 s after the first change";
  Seconds(0.2f);
  EXPECT_TRUE(gate->_buttonSubmit->gameObject()->activeSelf());
  // Thirty presses down from 36 stop at 11, the value submitted below, shown as "<12".
  for (int i = 0; i < 30; ++i) gate->_buttonPrev->onClick.Invoke();
  EXPECT_EQ(gate->_textAge->text(), "<12");
  // The countdown restarted at the last change: 5 s more without a close.
  Seconds(4.9f);
  EXPECT_FALSE(done);
  gate->_buttonSubmit->onClick.Invoke();
  EXPECT_TRUE(done);
  EXPECT_EQ(PlayerPrefs::GetInt("tv_age_consent_submited"), 1);
  // Hide does not destroy the object on the spot, so the second call still has a live popup. The
  // Ref is empty after the next frame.
  Ref<GameObject> go(gate->gameObject());
  gate->Hide();
  gate->Hide();  // twice is harmless
  World::Get().StepFrame(0.02f);
  EXPECT_FALSE(go);
  const auto submit = analytics_spy::Events("age_popup_submit");
  ASSERT_EQ(submit.size(), 1u);
  EXPECT_EQ(submit[0]["params"].value("count", ""), "11");
  EXPECT_EQ(analytics_spy::Count("age_popup_hide"), 1);
}

}  // namespace
