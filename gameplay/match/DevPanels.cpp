/*
 * Backs developer panels that step the normal level, load a test map, set the boss difficulty
 * records and fix the frame rate. Level and record changes go through GameRes and records, so a
 * match started afterwards reads them.
 */
#include "gameplay/match/DevPanels.h"

#include <algorithm>

#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/data/GameRes.h"
#include "foundation/framework/AddressableCtrl.h"
#include "gameplay/match/MatchHud.h"
#include "gameplay/match/MatchRecords.h"

void TestLevel::Awake() {
  engine::Component::Awake();
  if (nextBtn) links_ += nextBtn->onClick.AddListener([this] { Next(); });
  if (prevBtn) links_ += prevBtn->onClick.AddListener([this] { Prev(); });
}

void TestLevel::ShowLevel() {
  if (levelTxt) levelTxt->setText("Lv" + std::to_string(GameRes::GetLevel(Level_type::Normal)));
}

void TestLevel::Next() {
  GameRes::IncreaseLevel(Level_type::Normal);
  ShowLevel();
}

void TestLevel::Prev() {
  // Levels start at 1; level 0 has no data to load.
  GameRes::SetLevel(Level_type::Normal, std::max(1, GameRes::GetLevel(Level_type::Normal) - 1));
  ShowLevel();
}

void TestLevel::LoadTest() {
  // The panel may be destroyed while the map loads; the Ref lets the callback notice that and
  // leave currMap alone.
  engine::Ref<TestLevel> self(this);
  StartCoroutine(AddressableCtrl::InstantiateAsset(mapTestAddress, [self](engine::GameObject* map) {
    if (TestLevel* panel = self.get()) panel->currMap = map;
  }));
}

void TestLevel::UnLoad() {
  if (engine::GameObject* map = currMap.get()) AddressableCtrl::ReleaseInstance(map);
  currMap.reset();
}

void TestLevel::TestFx() { MatchHud::Get().PlaySunFx(); }

void TestLevel::Test2Fx() {
  if (!testFx) return;
  // Switching off and on again restarts an effect that is still showing.
  testFx->SetActive(false);
  testFx->SetActive(true);
}

void TestTargetFps::Start() {
  engine::Component::Start();
  engine::Time::setTargetFrameRate(60);
}

void TestBossAI::SetLevel() {
  static constexpr int kStreak[] = {0, 0, 0, 5};
  static constexpr int kLosses[] = {99, 3, 0, 0};
  // The switch's index picks the entry in both tables. With just switch 1 on, the streak becomes 0
  // and levels 1 to 14 get three losses each; with none on, nothing is written.
  for (int t = static_cast<int>(listTgBotI.size()) - 1; t >= 0; --t) {
    if (!listTgBotI[static_cast<size_t>(t)]) continue;
    records::SetCountWinConsecutive(kStreak[t]);
    for (int level = 1; level <= kLevels; ++level) records::SetLoseCount(level, kLosses[t]);
    return;
  }
}
