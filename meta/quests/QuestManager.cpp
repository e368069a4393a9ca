/*
 * Tracks daily, weekly and achievement quests: the definitions come from a JSON table, while
 * progress, claims and milestone points live in PlayerPrefs under keys built from the quest type's
 * name. Game events add to the counters, the Has... queries compare them with the table, and a
 * claim sets a flag and, for daily and weekly quests, adds milestone points. QuestCalendar decides
 * from stored time stamps when a UTC day, week or month has turned and its records go back to
 * zero. Awake has to load the table before the resets, because they walk it to find the keys to
 * clear.
 */
#include "meta/quests/QuestManager.h"


#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/calendar.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/prefs/player_prefs.h"
#include "engine/resources/resources.h"

using engine::PlayerPrefs;

namespace {

constexpr int64_t kDay = 86400;
// Milestone points between one chest and the next: chest i opens at 25 * i, so chest 3 needs 75.
constexpr int kChestStep = 25;

// These names are both the table's spelling and part of the PlayerPrefs keys, so changing one
// refuses existing tables and cuts players off from their stored progress.
const char* Name(DailyQuestType t) {
  switch (t) {
    case DailyQuestType::Login: return "Login";
    case DailyQuestType::KillEnemy: return "KillEnemy";
    case DailyQuestType::Spin: return "Spin";
    case DailyQuestType::UpgradeWeapon: return "UpgradeWeapon";
    case DailyQuestType::OpenChest: return "OpenChest";
    case DailyQuestType::WinLevel: return "WinLevel";
    case DailyQuestType::CompleteOtherQuest: return "CompleteOtherQuest";
  }
  return "";
}
const char* Name(WeeklyQuestType t) {
  switch (t) {
    case WeeklyQuestType::UpgradeHero: return "UpgradeHero";
    case WeeklyQuestType::OpenChest: return "OpenChest";
    case WeeklyQuestType::KillEnemy: return "KillEnemy";
    case WeeklyQuestType::UpgradeWeapon: return "UpgradeWeapon";
    case WeeklyQuestType::EarnGold: return "EarnGold";
    case WeeklyQuestType::WinLevel: return "WinLevel";
    case WeeklyQuestType::Spin: return "Spin";
    case WeeklyQuestType::CompleteOtherQuest: return "CompleteOtherQuest";
  }
  return "";
}
const char* Name(AchievementType t) {
  switch (t) {
    case AchievementType::KillBoss: return "KillBoss";
    case AchievementType::OpenChest: return "OpenChest";
    case AchievementType::KillEnemy: return "KillEnemy";
    case AchievementType::UpgradeWeapon: return "UpgradeWeapon";
    case AchievementType::EarnGold: return "EarnGold";
    case AchievementType::PassCampaign: return "PassCampaign";
    case AchievementType::Login: return "Login";
    case AchievementType::UpgradeHero: return "UpgradeHero";
    case AchievementType::DailyQuest: return "DailyQuest";
    case AchievementType::Spin: return "Spin";
  }
  return "";
}

// A value without a name is stored by its digits.
template <typename E>
std::string KeyName(E t) {
  const std::string n = Name(t);
  return n.empty() ? std::to_string(static_cast<int32_t>(t)) : n;
}

constexpr const char* kTableFile = "data/quests.json";

// Matches the text against the given values only, so a type left out of the caller's list is
// refused even if Name knows it. No return follows Fail, so this relies on Fail throwing.
template <typename E>
E Parse(const engine::DataReader& r, const char* field, std::initializer_list<E> values) {
  const std::string s = r.String(field);
  for (E v : values)
    if (s == Name(v)) return v;
  r.Fail(field, "is the unknown quest type \"" + s + "\"");
}

std::vector<RewardItem> Items(const engine::DataReader& parent, const char* field) {
  std::vector<RewardItem> out;
  for (const engine::DataReader& r : parent.Array(field)) {
    RewardItem item;
    const std::string type = r.String("itemType");
    bool found = false;
    for (size_t i = 0; i < enum_names::kResType.size(); ++i)
      if (type == enum_names::kResType[i]) {
        // The position in kResType becomes the enum value, so the names have to stand in
        // RES_type's order.
        item.itemType = static_cast<RES_type>(i);
        found = true;
      }
    if (!found) r.Fail("itemType", "is the unknown item type \"" + type + "\"");
    item.itemAmount = r.Int("itemAmount", 0, 1000000);
    // The default icon depends on itemType, so this has to come after the type is resolved.
    item.icon = r.StringOr("icon", RewardItem::IconOf(item.itemType));
    item.IconBG = r.StringOr("IconBG", std::string());
    item.name = r.StringOr("name", std::string());
    out.push_back(item);
  }
  return out;
}

// A key that was never stored counts as 0, so a counter needs no set-up before its first event.
void AddInt(const std::string& key, int value) { PlayerPrefs::SetInt(key, PlayerPrefs::GetInt(key, 0) + value); }

int64_t Now() { return static_cast<int64_t>(engine::Time::UnixSeconds()); }
// The second modulo keeps the remainder from going negative before 1970: for t = -1 it is 86399,
// giving -86400, the start of the day before the epoch.
int64_t DayStart(int64_t t) { return t - ((t % kDay) + kDay) % kDay; }
// Sunday 0 .. Saturday 6 (the epoch was a Thursday).
int WeekDay(int64_t t) { return static_cast<int>(((DayStart(t) / kDay + 4) % 7 + 7) % 7); }

}  // namespace

// ---------------------------------------------------------------- calendar

int64_t QuestCalendar::DayStart(int64_t t) { return ::DayStart(t); }

// The latest Monday 00:00 UTC at or before t: the end of the last Sunday.
int64_t QuestCalendar::WeekStart(int64_t t) { return ::DayStart(t) - static_cast<int64_t>((WeekDay(t) + 6) % 7) * kDay; }

// The first of t's month, 00:00 UTC.
int64_t QuestCalendar::MonthStart(int64_t t) {
  // The day of the month counts from 1, so the 15th steps back 14 days from its own midnight.
  const unsigned mday = static_cast<unsigned>(engine::calendar::Utc(t).date.day());
  return ::DayStart(t) - static_cast<int64_t>(mday - 1) * kDay;
}

// Compares the starts of the two periods, not the time between them: with DayStart, stamps 86399
// and 86400 are one second apart yet give Passed, while 0 and 86399 give Same. ClockBack means the
// stamp lies in a later period than now.
QuestCalendar::Step QuestCalendar::StepOf(std::optional<int64_t> stamp, int64_t now, int64_t (*periodStart)(int64_t)) {
  if (!stamp) return Step::First;
  const int64_t was = periodStart(*stamp), is = periodStart(now);
  if (was == is) return Step::Same;
  return was < is ? Step::Passed : Step::ClockBack;
}

std::optional<int64_t> QuestCalendar::ReadStamp(const std::string& key) {
  // Stored as text: whole seconds since 1970 outgrow the preferences' 32-bit integers in 2038.
  const std::string s = PlayerPrefs::GetString(key, "");
  // An empty string, which is what a missing key reads as, makes stoll throw and ends as no stamp,
  // and so does text too large for the type.
  try {
    size_t used = 0;
    const int64_t v = std::stoll(s, &used);
    // stoll stops at the first character it cannot use, so "123abc" would pass as 123 without this
    // test.
    if (used == s.size()) return v;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// Returns true only when a stored period has ended, which is the caller's signal to reset. A first
// run and a clock set back also write a new stamp but return false, so progress made so far is
// kept. Within the same period the stamp stays as it is.
bool QuestCalendar::Advance(const std::string& key, int64_t now, int64_t (*periodStart)(int64_t)) {
  const Step step = StepOf(ReadStamp(key), now, periodStart);
  if (step == Step::Same) return false;
  if (step == Step::ClockBack)
    engine::Log::Warning("quests: \"{}\" is later than the clock (set back?); its period starts again now", key);
  PlayerPrefs::SetString(key, std::to_string(now));
  return step == Step::Passed;
}

// ---------------------------------------------------------------- records

namespace {
// These overloads let the one PeriodQuestData template serve both periods: the quest type's enum
// picks the daily or the weekly records.
int ProgressOf(DailyQuestType t) { return QuestManager::GetDailyQuestProgress(t); }
int ProgressOf(WeeklyQuestType t) { return QuestManager::GetWeeklyQuestProgress(t); }
// True while the reward has not been taken, as the claim state getters answer.
bool OpenOf(DailyQuestType t) { return QuestManager::GetDailyClaimState(t); }
bool OpenOf(WeeklyQuestType t) { return QuestManager::GetWeeklyClaimState(t); }
// Takes the claim and credits its points together, without testing whether the quest is finished
// or already claimed; that is for the caller to settle first.
void ClaimOf(DailyQuestType t, int points) {
  QuestManager::SetDailyClaimState(t);
  QuestManager::setDailyMilestone(QuestManager::dailyMilestone() + points);
}
void ClaimOf(WeeklyQuestType t, int points) {
  QuestManager::SetWeeklyClaimState(t);
  QuestManager::setWeeklyMilestone(QuestManager::weeklyMilestone() + points);
}
}  // namespace

template <typename Type>
int PeriodQuestData<Type>::Progress() const {
  return ProgressOf(questType);
}
template <typename Type>
bool PeriodQuestData<Type>::IsClaim() const {
  return OpenOf(questType);
}
template <typename Type>
void PeriodQuestData<Type>::Claim() const {
  ClaimOf(questType, milestonePoint);
}
// The member bodies above are visible only in this source file, so other files link against these
// two instantiations; another period's quest type needs its own line here.
template struct PeriodQuestData<DailyQuestType>;
template struct PeriodQuestData<WeeklyQuestType>;
int AchievementData::Progress() const { return QuestManager::GetAchievementProgress(questType); }
// The levels of an achievement share one progress counter but are claimed one by one, hence the ID
// here and not in Progress.
bool AchievementData::IsClaim() const { return QuestManager::GetAchievementClaimState(questType, ID); }
void AchievementData::Claim() const { QuestManager::SetAchievementClaimState(questType, ID); }

// ---------------------------------------------------------------- stored state

void QuestManager::AddDailyQuestProgress(DailyQuestType t, int v) { AddInt("daily_quest_" + KeyName(t), v); }
void QuestManager::AddWeeklyQuestProgress(WeeklyQuestType t, int v) { AddInt("weekly_quest_" + KeyName(t), v); }
// With isAddValue false, v replaces the counter instead of adding to it, which suits a value that
// is already a total.
void QuestManager::AddAchievementProgress(AchievementType t, int v, bool isAddValue) {
  const std::string key = "achievement_quest_" + KeyName(t);
  if (isAddValue) AddInt(key, v);
  else PlayerPrefs::SetInt(key, v);
}
int QuestManager::GetDailyQuestProgress(DailyQuestType t) { return PlayerPrefs::GetInt("daily_quest_" + KeyName(t), 0); }
int QuestManager::GetWeeklyQuestProgress(WeeklyQuestType t) { return PlayerPrefs::GetInt("weekly_quest_" + KeyName(t), 0); }
int QuestManager::GetAchievementProgress(AchievementType t) {
  return PlayerPrefs::GetInt("achievement_quest_" + KeyName(t), 0);
}
// Mind the sense: true means still unclaimed. The flag is stored as 1 once taken, so a missing key
// reads as 0 and the reward is open. The other claim state getters answer the same way.
bool QuestManager::GetDailyClaimState(DailyQuestType t) { return PlayerPrefs::GetInt("daily_quest_Claim_" + KeyName(t), 0) == 0; }
bool QuestManager::GetWeeklyClaimState(WeeklyQuestType t) {
  return PlayerPrefs::GetInt("weekly_quest_Claim_" + KeyName(t), 0) == 0;
}
// The level is part of the key, for example "achievement_quest_Claim_KillBoss_0" for the first
// one, so each level keeps its own flag.
bool QuestManager::GetAchievementClaimState(AchievementType t, int level) {
  return PlayerPrefs::GetInt(fmt::format("{}{}_{}", "achievement_quest_Claim_", KeyName(t), level), 0) == 0;
}
void QuestManager::SetDailyClaimState(DailyQuestType t) { PlayerPrefs::SetInt("daily_quest_Claim_" + KeyName(t), 1); }
void QuestManager::SetWeeklyClaimState(WeeklyQuestType t) { PlayerPrefs::SetInt("weekly_quest_Claim_" + KeyName(t), 1); }
void QuestManager::SetAchievementClaimState(AchievementType t, int level) {
  PlayerPrefs::SetInt(fmt::format("{}{}_{}", "achievement_quest_Claim_", KeyName(t), level), 1);
}
int QuestManager::dailyMilestone() { return PlayerPrefs::GetInt("daily_milestone", 0); }
void QuestManager::setDailyMilestone(int v) { PlayerPrefs::SetInt("daily_milestone", v); }
int QuestManager::weeklyMilestone() { return PlayerPrefs::GetInt("weekly_milestone", 0); }
void QuestManager::setWeeklyMilestone(int v) { PlayerPrefs::SetInt("weekly_milestone", v); }
int QuestManager::monthlyMilestone() { return PlayerPrefs::GetInt("monthly_milestone", 0); }
void QuestManager::setMonthlyMilestone(int v) { PlayerPrefs::SetInt("monthly_milestone", v); }
bool QuestManager::GetDailyMilestoneClaimState(int i) { return PlayerPrefs::GetInt(fmt::format("daily_milestone_claim_{}", i), 0) == 0; }
bool QuestManager::GetWeeklyMilestoneClaimState(int i) {
  return PlayerPrefs::GetInt(fmt::format("weekly_milestone_claim_{}", i), 0) == 0;
}
bool QuestManager::GetMonlyMilestoneClaimState(int i) {
  return PlayerPrefs::GetInt(fmt::format("monthly_milestone_claim_{}", i), 0) == 0;
}
void QuestManager::SetDailyMilestoneClaimState(int i) { PlayerPrefs::SetInt(fmt::format("daily_milestone_claim_{}", i), 1); }
void QuestManager::SetWeeklyMilestoneClaimState(int i) { PlayerPrefs::SetInt(fmt::format("weekly_milestone_claim_{}", i), 1); }
// The monthly milestone counts the gifts taken, one per claim, whereas the daily and weekly ones
// add up points from quests.
void QuestManager::ClaimMonlyMilestoneGift(int i) {
  setMonthlyMilestone(monthlyMilestone() + 1);
  PlayerPrefs::SetInt(fmt::format("monthly_milestone_claim_{}", i), 1);
}

// ---------------------------------------------------------------- queries

bool QuestManager::HasDailyQuestActive() const {
  // Chests are numbered from 1, in step with their claim keys. With 60 points, chests 1 and 2 (25
  // and 50) are reached and chest 3 (75) is not; a reached chest counts only until it is claimed.
  for (int i = 1; i <= static_cast<int>(dailyMilestoneGift.size()); ++i)
    if (kChestStep * i <= dailyMilestone() && GetDailyMilestoneClaimState(i)) return true;
  for (const auto& q : dailyQuestData)
    if (q.Claimable()) return true;
  return false;
}

bool QuestManager::HasWeeklyQuestActive() const {
  for (int i = 1; i <= static_cast<int>(weeklyMilestoneGift.size()); ++i)
    if (kChestStep * i <= weeklyMilestone() && GetWeeklyMilestoneClaimState(i)) return true;
  for (const auto& q : weeklyQuestData)
    if (q.Claimable()) return true;
  return false;
}

// Achievements have no milestone chests, so only their levels are tested, and one claimable level
// in any group is enough.
bool QuestManager::HasAchievementActive() const {
  for (const auto& g : achievementDataGroup)
    for (const auto& a : g.achievementData)
      if (a.Claimable()) return true;
  return false;
}

// Monthly gifts are not part of this answer.
bool QuestManager::HasQuestActive() const {
  return HasDailyQuestActive() || HasWeeklyQuestActive() || HasAchievementActive();
}

// ---------------------------------------------------------------- resets

void QuestManager::ResetDailyAllQuestProgress() {
  // Clears the keys of the quests in the loaded table; a type the table does not list keeps its
  // counter and flag.
  for (const auto& q : dailyQuestData) {
    PlayerPrefs::SetInt("daily_quest_" + KeyName(q.questType), 0);
    PlayerPrefs::SetInt("daily_quest_Claim_" + KeyName(q.questType), 0);
  }
  for (int i = 1; i <= static_cast<int>(dailyMilestoneGift.size()); ++i)
    PlayerPrefs::SetInt(fmt::format("daily_milestone_claim_{}", i), 0);
  // Points and chest claims have to be cleared together: with the old points left in place, the
  // reopened chests could be claimed again at once.
  setDailyMilestone(0);
}

void QuestManager::ResetAllWeeklyQuestProgress() {
  for (const auto& q : weeklyQuestData) {
    PlayerPrefs::SetInt("weekly_quest_" + KeyName(q.questType), 0);
    PlayerPrefs::SetInt("weekly_quest_Claim_" + KeyName(q.questType), 0);
  }
  for (int i = 1; i <= static_cast<int>(weeklyMilestoneGift.size()); ++i)
    PlayerPrefs::SetInt(fmt::format("weekly_milestone_claim_{}", i), 0);
  // As with the daily reset, leftover points would open the new week's chests straight away.
  setWeeklyMilestone(0);
}

void QuestManager::ResetAllMonthlyGift() {
  // Chests are numbered from 1, as their claims are.
  for (int i = 1; i <= static_cast<int>(monthlyMilestoneGift.size()); ++i)
    PlayerPrefs::SetInt(fmt::format("monthly_milestone_claim_{}", i), 0);
  setMonthlyMilestone(0);
}

void QuestManager::CheckResets() {
  // One reading of the clock serves all three checks, so midnight cannot fall between them.
  const int64_t now = Now();
  // Each period has its own stamp and is judged on its own. After five days away the daily quests
  // are reset once, not five times, since only the change of period matters.
  if (QuestCalendar::Advance(kLastDailyResetKey, now, QuestCalendar::DayStart)) ResetDailyAllQuestProgress();
  if (QuestCalendar::Advance(kLastWeeklyResetKey, now, QuestCalendar::WeekStart)) ResetAllWeeklyQuestProgress();
  if (QuestCalendar::Advance(kLastMonthlyResetKey, now, QuestCalendar::MonthStart)) ResetAllMonthlyGift();
}

void QuestManager::CountLogin() {
  const int64_t now = Now();
  // Per quest day, the UTC day of the daily countdown, whatever the local zone.
  const auto step = QuestCalendar::StepOf(QuestCalendar::ReadStamp(kLastLoginKey), now, QuestCalendar::DayStart);
  // Further starts on the same day stop here, so a day adds one login however often the game is
  // opened.
  if (step == QuestCalendar::Step::Same) return;
  PlayerPrefs::SetString(kLastLoginKey, std::to_string(now));
  // Unlike a reset, the very first run counts, as there was no login before it. A clock set back
  // moves the stamp but earns no login.
  if (step == QuestCalendar::Step::First || step == QuestCalendar::Step::Passed) OnLogin();
}

// Runs from 86400 at midnight itself down to 1 in the day's last second, so it never gives 0.
int64_t QuestManager::SecondsToDailyReset(int64_t now) { return DayStart(now) + kDay - now; }

int64_t QuestManager::SecondsToWeeklyReset(int64_t now) {
  const int d = WeekDay(now);
  // Whole days left after today in a week that ends on Sunday. Wednesday is 3 and gives 4; with
  // today added, the reset lies 5 days after Wednesday's midnight, so at noon 388800 seconds
  // remain. Sunday gives 0 and ends at the next midnight.
  const int64_t days = d == 0 ? 0 : 7 - d;
  return DayStart(now) + (days + 1) * kDay - now;
}

// ---------------------------------------------------------------- events

void QuestManager::OnLogin() {
  // Logins count for daily quests and achievements; there is no weekly login quest to feed.
  AddDailyQuestProgress(DailyQuestType::Login, 1);
  AddAchievementProgress(AchievementType::Login, 1, true);
}
// A boss also counts as an enemy, so one kill feeds four counters, two of them achievements.
void QuestManager::OnBossKilled() {
  AddDailyQuestProgress(DailyQuestType::KillEnemy, 1);
  AddWeeklyQuestProgress(WeeklyQuestType::KillEnemy, 1);
  AddAchievementProgress(AchievementType::KillEnemy, 1, true);
  AddAchievementProgress(AchievementType::KillBoss, 1, true);
}
void QuestManager::OnSpin() {
  AddDailyQuestProgress(DailyQuestType::Spin, 1);
  AddWeeklyQuestProgress(WeeklyQuestType::Spin, 1);
  AddAchievementProgress(AchievementType::Spin, 1, true);
}
void QuestManager::OnWeaponUpgraded() {
  AddDailyQuestProgress(DailyQuestType::UpgradeWeapon, 1);
  AddWeeklyQuestProgress(WeeklyQuestType::UpgradeWeapon, 1);
  AddAchievementProgress(AchievementType::UpgradeWeapon, 1, true);
}
void QuestManager::OnChestOpened() {
  AddDailyQuestProgress(DailyQuestType::OpenChest, 1);
  AddWeeklyQuestProgress(WeeklyQuestType::OpenChest, 1);
  AddAchievementProgress(AchievementType::OpenChest, 1, true);
}
void QuestManager::OnMatchWon() {
  AddDailyQuestProgress(DailyQuestType::WinLevel, 1);
  AddWeeklyQuestProgress(WeeklyQuestType::WinLevel, 1);
  // A won match goes to the achievements as PassCampaign, the type that stands in for WinLevel
  // there.
  AddAchievementProgress(AchievementType::PassCampaign, 1, true);
}
void QuestManager::OnGoldEarned(int gold) {
  // Zero and negative amounts are dropped, so spending or a refund passed in here cannot lower the
  // counters.
  if (gold <= 0) return;
  AddWeeklyQuestProgress(WeeklyQuestType::EarnGold, gold);
  AddAchievementProgress(AchievementType::EarnGold, gold, true);
}
void QuestManager::OnHeroUpgraded() {
  AddWeeklyQuestProgress(WeeklyQuestType::UpgradeHero, 1);
  AddAchievementProgress(AchievementType::UpgradeHero, 1, true);
}

// ---------------------------------------------------------------- set-up

void QuestManager::ReadTable(const nlohmann::json& doc, std::vector<DailyQuestData>& daily,
                             std::vector<WeeklyQuestData>& weekly, std::vector<AchievementDataGroup>& achievements,
                             std::vector<MilestoneGift>& dailyGifts, std::vector<MilestoneGift>& weeklyGifts,
                             std::vector<MilestoneGift>& monthlyGifts) {
  // Replaces what the six output lists held. A refused value throws from the middle of the work
  // and leaves them partly filled, so a caller that carries on has to deal with that.
  const engine::DataReader j(kTableFile, doc);
  daily.clear();
  weekly.clear();
  achievements.clear();
  using D = DailyQuestType;
  using W = WeeklyQuestType;
  using A = AchievementType;
  // Reads daily and weekly rows with one body, which works because both row types have the same
  // fields. The row type is taken from the list passed in; decay_t strips the reference that
  // decltype would keep.
  auto rows = [&](const char* key, auto& out, auto types) {
    for (const engine::DataReader& q : j.Array(key)) {
      typename std::decay_t<decltype(out)>::value_type row;
      row.questType = Parse(q, "questType", types);
      // Progress starts at 0, so a target of 0 would be met before the player did anything; the
      // range refuses it.
      row.require = q.Int("require", 1, 1000000000);
      row.descriptionId = q.String("descriptionId");
      row.rewardItem = Items(q, "rewardItem");
      row.milestonePoint = q.Int("milestonePoint", 0, 1000000);
      out.push_back(row);
    }
  };
  rows("dailyQuestData", daily,
       std::initializer_list<D>{D::Login, D::KillEnemy, D::Spin, D::UpgradeWeapon, D::OpenChest, D::WinLevel,
                                D::CompleteOtherQuest});
  rows("weeklyQuestData", weekly,
       std::initializer_list<W>{W::UpgradeHero, W::OpenChest, W::KillEnemy, W::UpgradeWeapon, W::EarnGold,
                                W::WinLevel, W::Spin, W::CompleteOtherQuest});
  for (const engine::DataReader& g : j.Array("achievementDataGroup")) {
    AchievementDataGroup group;
    group.descriptionId = g.String("descriptionId");
    group.questType = Parse(g, "questType", {A::KillBoss, A::OpenChest, A::KillEnemy, A::UpgradeWeapon,
                                             A::EarnGold, A::PassCampaign, A::Login, A::UpgradeHero,
                                             A::DailyQuest, A::Spin});
    for (const engine::DataReader& l : g.Array("achievementData")) {
      // The level gets no type or ID here, since the table gives the type once per group. Awake
      // fills both in, and until then a level's Progress and claim keys do not point at its group.
      AchievementData a;
      a.require = l.Int("require", 1, 1000000000);
      a.iconAchievement = l.StringOr("iconAchievement", "");
      a.giftData = Items(l, "giftData");
      group.achievementData.push_back(a);
    }
    achievements.push_back(group);
  }
  auto gifts = [&](const char* key, std::vector<MilestoneGift>& out) {
    out.clear();
    for (const engine::DataReader& g : j.Array(key)) out.push_back({Items(g, "rewardItem")});
  };
  gifts("dailyMilestoneGift", dailyGifts);
  gifts("weeklyMilestoneGift", weeklyGifts);
  gifts("monthlyMilestoneGift", monthlyGifts);
}

// Reads the table into local lists and lets the exception reach the caller, so a bad table can be
// reported without touching the lists of a running manager.
void QuestManager::CheckTable() {
  std::vector<DailyQuestData> d;
  std::vector<WeeklyQuestData> w;
  std::vector<AchievementDataGroup> a;
  std::vector<MilestoneGift> g1, g2, g3;
  ReadTable(engine::LoadDataAsset(kDataResource), d, w, a, g1, g2, g3);
}

bool QuestManager::LoadData() {
  try {
    ReadTable(engine::LoadDataAsset(kDataResource), dailyQuestData, weeklyQuestData, achievementDataGroup,
              dailyMilestoneGift, weeklyMilestoneGift, monthlyMilestoneGift);
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error("quests: the quest table \"{}\" cannot be read ({}); no quests this run", kDataResource, e.what());
    // The exception may have come after some rows were read, so the quest lists are emptied rather
    // than left showing part of the table.
    dailyQuestData.clear();
    weeklyQuestData.clear();
    achievementDataGroup.clear();
    return false;
  }
}

void QuestManager::Awake() {
  instance_ = engine::Ref<QuestManager>(this);
  LoadData();
  for (auto& g : achievementDataGroup)
    for (size_t i = 0; i < g.achievementData.size(); ++i) {
      AchievementData& a = g.achievementData[i];
      // The position within the group is the level's ID and ends up in its stored claim key, so
      // reordering or inserting levels in the table shifts existing claims onto other levels.
      a.ID = static_cast<int>(i);
      a.description = g.description;
      a.questType = g.questType;
    }
  // Resets come before the login is counted: the other way round, the first start of a new day
  // would add its login and then wipe it with yesterday's progress.
  CheckResets();
  CountLogin();
}
