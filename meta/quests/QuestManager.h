#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/object.h"
#include "foundation/data/GameEnum.h"
#include "meta/rewards/RewardItem.h"

enum class DailyQuestType : int32_t {
  Login = 1, KillEnemy = 2, Spin = 3, UpgradeWeapon = 4, OpenChest = 5, WinLevel = 6, CompleteOtherQuest = 7
};
enum class WeeklyQuestType : int32_t {
  UpgradeHero = 0, OpenChest = 1, KillEnemy = 2, UpgradeWeapon = 4, EarnGold = 5, WinLevel = 8, Spin = 14,
  CompleteOtherQuest = 15
};
enum class AchievementType : int32_t {
  KillBoss = 0, OpenChest = 1, KillEnemy = 2, UpgradeWeapon = 4, EarnGold = 5, PassCampaign = 8, Login = 9,
  UpgradeHero = 10, DailyQuest = 11, Spin = 14
};


// A daily or a weekly quest row; claiming it adds its points to its period's milestone.
template <typename Type>
struct PeriodQuestData {
  Type questType{};
  int require = 1;
  std::string description, descriptionId;
  std::vector<RewardItem> rewardItem;
  int milestonePoint = 0;
  int Progress() const;
  bool IsClaim() const;
  bool Complete() const { return Progress() >= require; }
  bool Claimable() const { return Complete() && IsClaim(); }
  void Claim() const;
};
using DailyQuestData = PeriodQuestData<DailyQuestType>;
using WeeklyQuestData = PeriodQuestData<WeeklyQuestType>;

struct AchievementData {
  int ID = 0;
  std::string iconAchievement;
  int require = 1;
  std::string description, descriptionId;
  std::vector<RewardItem> giftData;
  AchievementType questType = AchievementType::KillBoss;
  int Progress() const;
  bool IsClaim() const;
  bool Complete() const { return Progress() >= require; }
  bool Claimable() const { return Complete() && IsClaim(); }
  void Claim() const;
};

struct AchievementDataGroup {
  std::string description, descriptionId;
  AchievementType questType = AchievementType::KillBoss;
  std::vector<AchievementData> achievementData;
};

struct MilestoneGift {
  std::vector<RewardItem> rewardItem;
};

// The quests' one calendar: days, weeks (Monday to Sunday) and months of UTC, the
// periods the popup's countdowns show.
struct QuestCalendar {
  static int64_t DayStart(int64_t unixSeconds);
  static int64_t WeekStart(int64_t unixSeconds);
  static int64_t MonthStart(int64_t unixSeconds);

  // Where the clock stands against the stored stamp of a period's last start.
  enum class Step {
    First,      // no stamp yet: the period starts now, nothing to reset
    Same,       // still the stamp's period
    Passed,     // a later period: the period resets, once
    ClockBack,  // an earlier period (the clock was set back): no reset, the stamp moves
                // to now, so the next reset comes at the end of the period shown
  };
  static Step StepOf(std::optional<int64_t> stamp, int64_t now, int64_t (*periodStart)(int64_t));
  // A stamp stored as whole seconds in text; nothing when unset or unreadable.
  static std::optional<int64_t> ReadStamp(const std::string& key);
  // Applies the step to the stamp under `key`: stored as now unless Same. True when the
  // period resets (Passed).
  static bool Advance(const std::string& key, int64_t now, int64_t (*periodStart)(int64_t));
};

// The quests' designer data and all their stored state (in the preferences).
class QuestManager : public engine::Component {
 public:
  static constexpr const char* kDataResource = "data/quests";
  // When the daily and weekly periods were last reset (UTC seconds).
  static constexpr const char* kLastDailyResetKey = "quest_last_daily_reset";
  static constexpr const char* kLastWeeklyResetKey = "quest_last_weekly_reset";
  static constexpr const char* kLastMonthlyResetKey = "quest_last_monthly_reset";
  // When a start last counted a login (UTC seconds): one login per quest day.
  static constexpr const char* kLastLoginKey = "quest_last_login";

  static QuestManager* Instance() { return instance_.get(); }

  std::vector<DailyQuestData> dailyQuestData;
  std::vector<WeeklyQuestData> weeklyQuestData;
  std::vector<AchievementDataGroup> achievementDataGroup;
  std::vector<MilestoneGift> dailyMilestoneGift, weeklyMilestoneGift, monthlyMilestoneGift;

  void Awake() override;
  // Reads the designer data; false (with an error line) when it is broken.
  bool LoadData();
  // Reads the quest table as a start does, throwing engine::DataError naming the file
  // and the field of the first value it refuses.
  static void CheckTable();

  static void AddDailyQuestProgress(DailyQuestType t, int value);
  static void AddWeeklyQuestProgress(WeeklyQuestType t, int value);
  static void AddAchievementProgress(AchievementType t, int value, bool isAddValue);
  static int GetDailyQuestProgress(DailyQuestType t);
  static int GetWeeklyQuestProgress(WeeklyQuestType t);
  static int GetAchievementProgress(AchievementType t);
  static bool GetDailyClaimState(DailyQuestType t);
  static bool GetWeeklyClaimState(WeeklyQuestType t);
  static bool GetAchievementClaimState(AchievementType t, int level);
  static void SetDailyClaimState(DailyQuestType t);
  static void SetWeeklyClaimState(WeeklyQuestType t);
  static void SetAchievementClaimState(AchievementType t, int level);
  static int dailyMilestone();
  static void setDailyMilestone(int v);
  static int weeklyMilestone();
  static void setWeeklyMilestone(int v);
  static int monthlyMilestone();
  static void setMonthlyMilestone(int v);
  static bool GetDailyMilestoneClaimState(int i);
  static bool GetWeeklyMilestoneClaimState(int i);
  static bool GetMonlyMilestoneClaimState(int i);
  static void SetDailyMilestoneClaimState(int i);
  static void SetWeeklyMilestoneClaimState(int i);
  static void ClaimMonlyMilestoneGift(int i);

  bool HasDailyQuestActive() const;
  bool HasWeeklyQuestActive() const;
  bool HasAchievementActive() const;
  bool HasQuestActive() const;

  void ResetDailyAllQuestProgress();
  void ResetAllWeeklyQuestProgress();
  void ResetAllMonthlyGift();
  // Runs the daily, weekly and monthly resets whose moment (24:00 UTC, the end of
  // Sunday UTC, the end of the month UTC) has passed since the last one; a clock set
  // back or forward never stops them and never runs one twice (QuestCalendar).
  void CheckResets();
  // At start-up: the first start of a quest day counts one login.
  static void CountLogin();

  // The game's events, each counted once where it happens.
  static void OnLogin();
  static void OnBossKilled();
  static void OnSpin();
  static void OnWeaponUpgraded();
  static void OnChestOpened();
  static void OnMatchWon();
  static void OnGoldEarned(int gold);
  // Gold of the running match is kept in memory (the income ticks often) and stored
  // at its end; a match left without its end drops it.
  static void CountMatchGold(int gold) { matchGold_ += gold; }
  static void FlushMatchGold() {
    OnGoldEarned(matchGold_);
    matchGold_ = 0;
  }
  static void DropMatchGold() { matchGold_ = 0; }
  static void OnHeroUpgraded();

  // Seconds from `unixNow` to the next daily and weekly reset.
  static int64_t SecondsToDailyReset(int64_t unixNow);
  static int64_t SecondsToWeeklyReset(int64_t unixNow);

 private:
  static void ReadTable(const nlohmann::json& doc, std::vector<DailyQuestData>& daily,
                        std::vector<WeeklyQuestData>& weekly, std::vector<AchievementDataGroup>& achievements,
                        std::vector<MilestoneGift>& dailyGifts, std::vector<MilestoneGift>& weeklyGifts,
                        std::vector<MilestoneGift>& monthlyGifts);
  static inline engine::Ref<QuestManager> instance_;
  static inline int matchGold_ = 0;
};
