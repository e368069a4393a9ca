/*
 * Exercises the popups and quest counters that depend on a draw, on stored preferences or on the
 * date: the wheel, the daily gift, ticket buying, quest resets and logins. Progress and date
 * stamps live in the engine's preferences, so the fixture wipes them around each test. Tests about
 * time replace the world's clock with a ManualClock and shift it by seconds. They write a stamp or
 * let a first call do so, move the clock, run the check and read the counter, and in places the
 * stamp, back.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/data/DataManager.h"
#include "foundation/data/GameData.h"
#include "foundation/data/GameRes.h"
#include "foundation/data/MenuDataSO.h"
#include "foundation/data/PlayerPrefsUtil.h"
#include "meta/quests/TicketPopup.h"
#include "meta/rewards/DailyGiftPopup.h"
#include "meta/rewards/SpinPopup.h"

namespace {

class MetaPopupsTest : public ::testing::Test {
 protected:
  // The GameRes cache is cleared along with the preferences; otherwise amounts remembered from the
  // test before could outlive the wiped store.
  void SetUp() override {
    engine::World::Get().Reset();
    engine::PlayerPrefs::DeleteAll();
    GameRes::ClearCache();
    DataManager::LoadAll();
  }
  void TearDown() override {
    engine::World::Get().Reset();
    engine::PlayerPrefs::DeleteAll();
  }
};

TEST_F(MetaPopupsTest, TheWheelsDrawSplitsOneToOneHundredAndOneByTheWeights) {
  // The draws sit on the edges of the slots, so the widths can be read off: 20, 1, 1, 30, 37 and
  // 12, which add up to 101. Slots 1 and 2 hold a single draw each.
  const std::vector<std::pair<int, int>> cases = {{1, 0},  {20, 0}, {21, 1}, {22, 2},  {23, 3},
                                                  {52, 3}, {53, 4}, {89, 4}, {90, 5}, {101, 5}};
  for (auto [r, slot] : cases) EXPECT_EQ(SpinPopup::SlotOfDraw(r), slot) << "r = " << r;
}

TEST_F(MetaPopupsTest, ASkinSlotWithNoSkinLeftPaysItsGemsAndNeverExtraGoldMine) {
  auto* spin = engine::GameObject::Create("Spin")->AddComponent<SpinPopup>();
  const auto& slots = DataManager::Assets().spinRewardSO->listReward;
  int skinSlot = -1;
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].spinReward == ESpinReward::Skin) skinSlot = static_cast<int>(i);
  ASSERT_GE(skinSlot, 0);
  // Setting the slot by hand takes chance out of the test: AddReward pays for the slot this index
  // names.
  spin->indexGiftRandom = skinSlot;
  // Everything but the gold mine unlocked: the gold mine is still locked, yet not given.
  for (const Skin& s : GameData::GetLockSkinList())
    if (s._skinType != ESkinType::ExtraGoldMine) GameData::SetCurrentSkinUnlockState(s._skinType, true);
  // Read after the unlocks, so that the difference below is what AddReward alone adds.
  const int gems = GameRes::getRes(RES_type::GEM);
  spin->AddReward();
  EXPECT_EQ(GameRes::getRes(RES_type::GEM), gems + SpinPopup::kNoSkinLeftGems);
  EXPECT_FALSE(GameData::GetCurrentSkinUnlockState(ESkinType::ExtraGoldMine));
}

TEST_F(MetaPopupsTest, TheDailyCheckReadsOnlyItsOwnDateFormAndNeverLocks) {
  EXPECT_EQ(DailyGiftPopup::Check(), 1) << "never claimed";
  PlayerPrefsUtil::SetYesterday(DailyGiftPopup::Today());
  PlayerPrefsUtil::SetIsOverDay(0);
  EXPECT_EQ(DailyGiftPopup::Check(), 0) << "claimed today";
  EXPECT_EQ(PlayerPrefsUtil::IsOverDay(), 0);
  // The first text is a date in another form, the second no date, and the third has the right
  // shape but month 13, day 45 and a trailing letter. Each counts as no claim at all, so a damaged
  // stamp can't shut the player out.
  for (const char* stored : {"12/25/2026", "abc", "2026-13-45x"}) {
    PlayerPrefsUtil::SetYesterday(stored);
    // Back to 0 before each check, so that a 1 found afterwards was written by Check itself.
    PlayerPrefsUtil::SetIsOverDay(0);
    EXPECT_EQ(DailyGiftPopup::Check(), 1) << stored;
    EXPECT_EQ(PlayerPrefsUtil::IsOverDay(), 1) << stored;
  }
  PlayerPrefsUtil::SetYesterday("2020-01-01");
  // The old date alone would allow a claim, so the refusal comes from the day counter: 8 lies past
  // the seventh gift.
  PlayerPrefsUtil::SetCurrentDayGift(8);
  EXPECT_FALSE(DailyGiftPopup::CanClaim()) << "all seven taken";
}

TEST_F(MetaPopupsTest, ADailyGiftClaimedWithTheClockFarAheadDoesNotStopTheGifts) {
  auto manual = std::make_shared<engine::ManualClock>(1773489600.0 /* 2026-03-14 12:00 UTC */);
  engine::World::Get().SetClock(manual);
  const std::string today = DailyGiftPopup::Today();
  // Claimed a year ahead, then the clock came back.
  manual->ShiftWallClock(365 * 86400.0);
  // The stamp now lies a year after the day the clock returns to. Check answers 0 and pulls the
  // stamp back to the present day; left in place, it would still be ahead tomorrow.
  PlayerPrefsUtil::SetYesterday(DailyGiftPopup::Today());
  manual->ShiftWallClock(-365 * 86400.0);
  PlayerPrefsUtil::SetIsOverDay(0);
  EXPECT_EQ(DailyGiftPopup::Check(), 0) << "that claim stands for today's";
  EXPECT_EQ(PlayerPrefsUtil::Yesterday(), today);
  manual->ShiftWallClock(86400);
  EXPECT_EQ(DailyGiftPopup::Check(), 1) << "tomorrow is a new day, not a year from now";

  // One day ahead (another zone, or a small change) is waited out.
  manual->ShiftWallClock(86400);
  const std::string ahead = DailyGiftPopup::Today();
  manual->ShiftWallClock(-86400);
  PlayerPrefsUtil::SetYesterday(ahead);
  EXPECT_EQ(DailyGiftPopup::Check(), 0);
  EXPECT_EQ(PlayerPrefsUtil::Yesterday(), ahead);
  // Counted from the start, the clock stood on day one and the stamp on day two. Two days more
  // reach day three, past the stamp, so the gift opens again.
  manual->ShiftWallClock(2 * 86400);
  EXPECT_EQ(DailyGiftPopup::Check(), 1);
}

TEST_F(MetaPopupsTest, BoughtTicketsArriveAtThePurchaseAndASecondPurchaseAddsToThePanel) {
  // Brings the balance to exactly 65 whatever it was: two purchases at 30 leave 5, too little for
  // a third.
  GameRes::AddRes(RES_type::GEM, 65 - GameRes::getRes(RES_type::GEM));
  const int tickets = GameRes::getRes(RES_type::TICKET);
  auto* go = engine::GameObject::Create("Buy");
  auto* claim = engine::GameObject::Create("Claim")->AddComponent<ClaimButton>();
  auto* buy = go->AddComponent<BuyTicketButton>();
  buy->ticketNumber = 10;
  buy->price = 30;
  buy->claimBtn = claim;
  buy->BuyTicket();
  buy->BuyTicket();
  EXPECT_EQ(GameRes::getRes(RES_type::GEM), 5);
  EXPECT_EQ(GameRes::getRes(RES_type::TICKET), tickets + 20);
  // The panel's number is a running sum over purchases, 10 + 10, while the tickets themselves were
  // credited by each BuyTicket.
  EXPECT_EQ(claim->TicketNum, 20);
  EXPECT_EQ(GameData::GetMissionProgress(EMission::UseGem), 30) << "capped at its requirement";
  buy->BuyTicket();  // 5 gems left: nothing changes
  EXPECT_EQ(GameRes::getRes(RES_type::GEM), 5);
  EXPECT_EQ(GameRes::getRes(RES_type::TICKET), tickets + 20);
  claim->Claim();
  EXPECT_EQ(GameRes::getRes(RES_type::TICKET), tickets + 20) << "the claim collects, it does not pay again";
}

}  // namespace

#include "meta/quests/QuestManager.h"

namespace {

// One hour after this moment both the day and the week end, so a single shift of the clock can
// test the two resets together.
constexpr int64_t kSunday23 = 1773615600;  // 2026-03-15 23:00 UTC, a Sunday

TEST_F(MetaPopupsTest, QuestCountdownsEndAtMidnightUtcAndAtTheEndOfSunday) {
  EXPECT_EQ(QuestManager::SecondsToDailyReset(kSunday23), 3600);
  EXPECT_EQ(QuestManager::SecondsToWeeklyReset(kSunday23), 3600) << "on a Sunday the week ends that night";
  // On the boundary itself the countdown already shows the whole new week and not 0.
  EXPECT_EQ(QuestManager::SecondsToWeeklyReset(kSunday23 + 3600), 7 * 86400) << "Monday 00:00";
  // One day back is Saturday 23:00, and 11 hours more is noon: 12 hours of Saturday and the whole
  // of Sunday remain.
  EXPECT_EQ(QuestManager::SecondsToWeeklyReset(kSunday23 - 86400 - 11 * 3600), 86400 + 12 * 3600) << "Saturday noon";
}

TEST_F(MetaPopupsTest, QuestResetsRunOnceTheirMomentHasPassedAndOnlyForTheirPeriod) {
  auto manual = std::make_shared<engine::ManualClock>();
  engine::World::Get().SetClock(manual);
  engine::ManualClock* clock = manual.get();
  auto* qm = engine::GameObject::Create("Quests")->AddComponent<QuestManager>();
  // Shifting by the difference puts the clock on the wanted second, whatever time a ManualClock
  // starts with.
  clock->ShiftWallClock(static_cast<double>(kSunday23) - clock->UnixSeconds());
  // Both stamps say 22:59 on the same Sunday, so the first CheckResets finds neither period over.
  engine::PlayerPrefs::SetString(QuestManager::kLastDailyResetKey, std::to_string(kSunday23 - 60));
  engine::PlayerPrefs::SetString(QuestManager::kLastWeeklyResetKey, std::to_string(kSunday23 - 60));
  QuestManager::AddDailyQuestProgress(DailyQuestType::Spin, 2);
  QuestManager::AddWeeklyQuestProgress(WeeklyQuestType::Spin, 2);
  QuestManager::setDailyMilestone(40);
  qm->CheckResets();
  EXPECT_EQ(QuestManager::GetDailyQuestProgress(DailyQuestType::Spin), 2) << "the same day";
  clock->ShiftWallClock(3601);  // Monday 00:00:01
  qm->CheckResets();
  EXPECT_EQ(QuestManager::GetDailyQuestProgress(DailyQuestType::Spin), 0);
  EXPECT_EQ(QuestManager::dailyMilestone(), 0);
  EXPECT_EQ(QuestManager::GetWeeklyQuestProgress(WeeklyQuestType::Spin), 0) << "the week ended with Sunday";
  // Progress made after Monday's reset. Tuesday's check must clear the daily period only, so this
  // 1 has to survive it.
  QuestManager::AddWeeklyQuestProgress(WeeklyQuestType::Spin, 1);
  clock->ShiftWallClock(86400);  // Tuesday: a new day, the same week
  qm->CheckResets();
  EXPECT_EQ(QuestManager::GetWeeklyQuestProgress(WeeklyQuestType::Spin), 1);
}

// The wanted steps follow from comparing start(stamp) with start(now): equal is Same, an earlier
// stamp Passed, a later one ClockBack, and no stamp First. The distance between the two times
// doesn't matter: one second over midnight is Passed, while almost seven days inside one week is
// Same.
TEST_F(MetaPopupsTest, AQuestPeriodStepsByItsStartWhicheverWayTheClockMoves) {
  using C = QuestCalendar;
  const int64_t monday = kSunday23 + 3600;  // 2026-03-16 00:00 UTC
  struct Case {
    std::optional<int64_t> stamp;
    int64_t now;
    // The period is chosen by passing its start function, so the same rule serves days and weeks.
    int64_t (*start)(int64_t);
    C::Step want;
  } cases[] = {
      {std::nullopt, monday, C::DayStart, C::Step::First},
      {monday - 1, monday - 1, C::DayStart, C::Step::Same},
      {monday - 1, monday, C::DayStart, C::Step::Passed},  // one second over midnight
      {monday, monday - 1, C::DayStart, C::Step::ClockBack},
      {monday + 3 * 86400, monday, C::DayStart, C::Step::ClockBack},
      {monday, monday + 6 * 86400 + 86399, C::WeekStart, C::Step::Same},  // Sunday 23:59:59
      {monday - 1, monday, C::WeekStart, C::Step::Passed},
      {monday + 7 * 86400, monday, C::WeekStart, C::Step::ClockBack},
  };
  for (const Case& c : cases)
    EXPECT_EQ(C::StepOf(c.stamp, c.now, c.start), c.want) << "stamp " << c.stamp.value_or(-1) << " now " << c.now;
}

TEST_F(MetaPopupsTest, AClockSetBackMovesTheStampWithoutAResetAndTheNextMidnightResets) {
  auto manual = std::make_shared<engine::ManualClock>();
  engine::World::Get().SetClock(manual);
  engine::ManualClock* clock = manual.get();
  auto* qm = engine::GameObject::Create("Quests")->AddComponent<QuestManager>();
  const int64_t noon = kSunday23 - 11 * 3600;  // Sunday 12:00
  // The stamp is a day ahead of the clock, as after a reset check made before the clock was set
  // back.
  engine::PlayerPrefs::SetString(QuestManager::kLastDailyResetKey, std::to_string(noon + 86400));  // Monday noon
  clock->ShiftWallClock(static_cast<double>(noon) - clock->UnixSeconds());
  QuestManager::AddDailyQuestProgress(DailyQuestType::Spin, 2);
  qm->CheckResets();
  EXPECT_EQ(QuestManager::GetDailyQuestProgress(DailyQuestType::Spin), 2) << "set back: nothing resets";
  // The stamp has to move with the clock. Left at Monday noon, it would fall on the same day as
  // Monday 00:00, and the reset at that midnight would be missed.
  EXPECT_EQ(engine::PlayerPrefs::GetString(QuestManager::kLastDailyResetKey, ""), std::to_string(noon));
  clock->ShiftWallClock(12 * 3600 - 1);  // Sunday 23:59:59
  qm->CheckResets();
  EXPECT_EQ(QuestManager::GetDailyQuestProgress(DailyQuestType::Spin), 2);
  clock->ShiftWallClock(1);  // Monday 00:00, as the countdown said
  qm->CheckResets();
  EXPECT_EQ(QuestManager::GetDailyQuestProgress(DailyQuestType::Spin), 0);
}

TEST_F(MetaPopupsTest, ALoginCountsOncePerQuestDayAndNotForAClockSetBack) {
  auto manual = std::make_shared<engine::ManualClock>();
  engine::World::Get().SetClock(manual);
  engine::ManualClock* clock = manual.get();
  const int64_t noon = kSunday23 - 11 * 3600;  // Sunday 12:00 UTC
  clock->ShiftWallClock(static_cast<double>(noon) - clock->UnixSeconds());
  auto logins = [] { return QuestManager::GetAchievementProgress(AchievementType::Login); };
  QuestManager::CountLogin();
  EXPECT_EQ(logins(), 1) << "the first start";
  clock->ShiftWallClock(11 * 3600 + 59 * 60);  // 23:59, the same quest day
  QuestManager::CountLogin();
  EXPECT_EQ(logins(), 1);
  clock->ShiftWallClock(2 * 60);  // Monday 00:01
  QuestManager::CountLogin();
  EXPECT_EQ(logins(), 2);
  // From Monday 00:01 this is Saturday 00:01. The count stays at 2, but the day last counted
  // becomes Saturday.
  clock->ShiftWallClock(-2 * 86400);  // set back to Saturday: no login, the stamp moves
  QuestManager::CountLogin();
  EXPECT_EQ(logins(), 2);
  // Sunday counts because the stamp went back to Saturday; compared with Monday's stamp it would
  // still look like a clock set back.
  clock->ShiftWallClock(86400);  // Sunday again, a later quest day than the stamp
  QuestManager::CountLogin();
  EXPECT_EQ(logins(), 3);
}

TEST_F(MetaPopupsTest, QuestKeysAreSpelledByTheTypesNames) {
  QuestManager::AddDailyQuestProgress(DailyQuestType::KillEnemy, 1);
  QuestManager::AddAchievementProgress(AchievementType::PassCampaign, 4, false);
  QuestManager::SetAchievementClaimState(AchievementType::KillBoss, 2);
  QuestManager::SetWeeklyMilestoneClaimState(3);
  // The keys are written out as literals because stored progress hangs on them: a type spelled
  // differently would read another key and find 0. The claim keys end in a number, so each step of
  // an achievement or milestone has its own flag.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("daily_quest_KillEnemy", 0), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("achievement_quest_PassCampaign", 0), 4);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("achievement_quest_Claim_KillBoss_2", 0), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("weekly_milestone_claim_3", 0), 1);
}

}  // namespace
