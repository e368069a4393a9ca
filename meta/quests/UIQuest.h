#pragma once
#include <array>
#include <vector>

#include "engine/core/connection.h"
#include "engine/tween/tween.h"
#include "engine/ui/animator.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/BasePopup.h"
#include "meta/quests/QuestManager.h"
#include "meta/rewards/RewardCells.h"

class UIQuest;

// One quest row (daily, weekly or an achievement level).
class QuestRow : public engine::Component {
 public:
  // The claim button's pictures: 0 not claimable, 1 claimable.
  std::array<std::string, 2> buttonIcon{"btn_tab", "btn_green"};
  engine::ui::Text* description = nullptr;
  UIListItem* listItem = nullptr;
  engine::ui::Image* progressBar = nullptr;
  engine::ui::Text* progress = nullptr;
  engine::ui::Button* claimButton = nullptr;
  // Its animator's "isClaimable" drives the button's look.
  engine::ui::Animator* claimButtonAnimator = nullptr;
  engine::GameObject* disableReward = nullptr;
  engine::GameObject* completeObj = nullptr;
  engine::ui::Text* milestonePoint = nullptr;
  engine::ui::Text* rewardAmount = nullptr;
  engine::ui::Image* icon = nullptr;  // achievement rows

  // The row's record: one of the three.
  const DailyQuestData* daily = nullptr;
  const WeeklyQuestData* weekly = nullptr;
  const AchievementData* achievement = nullptr;
  std::string descriptionId;
  engine::Ref<UIQuest> popup;

  void Awake() override;
  void Fill();
  void Claim();

 private:
  engine::Connections links_;
};

// The milestone bar of the daily or the weekly tab: four chests at 25, 50, 75 and 100.
class QuestMilestoneUI : public engine::Component {
 public:
  engine::ui::Image* progressBar = nullptr;
  std::array<engine::ui::Button*, 4> claimButton{};
  std::array<engine::GameObject*, 4> disableObjs{};
  std::array<engine::GameObject*, 4> activeObjs{};
  // The chests' animators: running while their chest can be claimed.
  std::array<engine::ui::Animator*, 4> imageChest{};
  // The preview of a chest's items: a row of gift cells, one per item.
  UIListItem* listItem = nullptr;
  bool isDailyQuest = true;
  engine::Ref<UIQuest> popup;

  void Start() override;
  void Initialized(bool dailyQuest, bool isFillBar);
  void ClickClaim(int index);
  void VisibleReward(int index, bool isVisible);
  // How far left of chest 4 the preview of n items goes, so that it stays on screen.
  float Chest4Shift(int n) const;

 private:
  void FillPreview(const std::vector<RewardItem>& items);
  void SetChests();
  int Points() const;
  engine::Tween fill_;
  engine::Connections links_;
};

// Daily quests, weekly quests and achievements, with the daily and weekly milestones.
class UIQuest : public BasePopup {
 public:
  static constexpr const char* kName = "UIQuest";
  // The tab buttons' pictures: 0 the selected tab, 1 the others.
  std::array<std::string, 2> buttonIcon{"tab_on", "btn_tab"};
  engine::ui::Button* dailyGiftButton = nullptr;
  engine::ui::Button* weeklyGiftButton = nullptr;
  engine::ui::Button* achievementButton = nullptr;
  QuestMilestoneUI* milestoneUI = nullptr;
  engine::GameObject* dailyQuest = nullptr;
  engine::GameObject* weeklyQuest = nullptr;
  engine::GameObject* achievement = nullptr;
  engine::GameObject* dailyNotification = nullptr;
  engine::GameObject* weeklyNotification = nullptr;
  engine::GameObject* achievementNotification = nullptr;
  engine::ui::Text* resetTime = nullptr;
  std::vector<QuestRow*> allDailyQuestObjs, allWeeklyQuestObjs, allAchievementObjs;
  int selectState = -1;

  void onCreatePopup() override;
  void OnShowFinish() override;
  void Update() override;
  void Initialized(bool isFillMileStoneBar);
  void RefreshNotification();
  // The countdown text at `unixNow` for the selected tab.
  std::string ResetText(int64_t unixNow) const;

  static void RegisterTemplate();

 private:
  QuestRow* RowAt(std::vector<QuestRow*>& rows, engine::GameObject* page, size_t i);
  int64_t lastSecond_ = -1;
  int64_t lastDay_ = -1;
  engine::Connections links_;
};
