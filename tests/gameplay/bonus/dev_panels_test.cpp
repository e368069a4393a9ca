/*
 * Drives three developer panels that step the saved level, set the target frame rate and write
 * boss AI presets. Their effects land in saved preferences and engine-wide settings, so the
 * fixture clears the preferences on both sides of a test and puts the frame rate back.
 */
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/data/GameRes.h"
#include "gameplay/match/DevPanels.h"
#include "gameplay/match/MatchRecords.h"
#include "support/hud_spy.h"

namespace {

class DevPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    engine::World::Get().SetClock(std::make_shared<engine::ManualClock>());
    engine::PlayerPrefs::DeleteAll();
  }
  void TearDown() override {
    engine::Time::setTargetFrameRate(-1);
    engine::World::Get().Reset();
    engine::PlayerPrefs::DeleteAll();
  }
};

TEST_F(DevPanelTest, ButtonsStepTheNormalLevelAndNeverBelowOne) {
  auto* root = engine::GameObject::Create("Panel");
  // The panel is assembled while inactive so that its buttons and label are in place before it
  // wakes at SetActive(true).
  root->SetActive(false);
  auto* panel = root->AddComponent<TestLevel>();
  panel->nextBtn = engine::GameObject::Create("Next", root)->AddComponent<engine::ui::Button>();
  panel->prevBtn = engine::GameObject::Create("Prev", root)->AddComponent<engine::ui::Button>();
  panel->levelTxt = engine::GameObject::Create("Label", root)->AddComponent<engine::ui::Text>();
  root->SetActive(true);
  GameRes::SetLevel(Level_type::Normal, 1);

  panel->nextBtn->onClick.Invoke();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("game_res_lv_normal"), 2);
  EXPECT_EQ(panel->levelTxt->text(), "Lv2");
  // The first press goes from 2 to 1; the second must leave it at 1.
  panel->prevBtn->onClick.Invoke();
  panel->prevBtn->onClick.Invoke();
  EXPECT_EQ(GameRes::GetLevel(Level_type::Normal), 1);
  EXPECT_EQ(panel->levelTxt->text(), "Lv1");
  const int suns = hud_spy::Record().sunFxPlays;
  panel->TestFx();
  EXPECT_EQ(hud_spy::Record().sunFxPlays, suns + 1);
}

TEST_F(DevPanelTest, TargetFpsPanelSetsSixty) {
  // Starts from 30 so that a reading of 60 can only come from the panel.
  engine::Time::setTargetFrameRate(30);
  engine::GameObject::Create("Fps")->AddComponent<TestTargetFps>();
  engine::World::Get().StepFrames(1, 0.1f);
  EXPECT_EQ(engine::Time::targetFrameRate(), 60);
}

TEST_F(DevPanelTest, BossAiPanelAppliesTheLastSwitchThatIsOn) {
  // The switches and the values they should leave. With several on, the last one wins: the first
  // and third together end at 0 losses, the third's value, not the first's 99.
  struct Case {
    std::array<bool, 4> on;
    int streak, losses;  // -1: nothing written
  } cases[] = {{{false, false, false, false}, -1, -1},
               {{true, false, false, false}, 0, 99},
               {{true, true, false, false}, 0, 3},
               {{true, false, true, false}, 0, 0},
               {{true, true, true, true}, 5, 0}};
  auto* panel = engine::GameObject::Create("BossAi")->AddComponent<TestBossAI>();
  for (const Case& c : cases) {
    engine::PlayerPrefs::DeleteAll();
    // Filling the records with -1 tells an untouched entry from one where 0 was written. Level 15
    // is filled too, to catch a preset that writes one level too far.
    records::SetCountWinConsecutive(-1);
    for (int lv = 1; lv <= 15; ++lv) records::SetLoseCount(lv, -1);
    panel->listTgBotI = c.on;
    panel->SetLevel();
    EXPECT_EQ(records::CountWinConsecutive(), c.streak);
    for (int lv = 1; lv <= 14; ++lv) EXPECT_EQ(records::GetLoseCount(lv), c.losses) << lv;
    EXPECT_EQ(records::GetLoseCount(15), -1) << "levels 1 to 14 only";
  }
}

}  // namespace
