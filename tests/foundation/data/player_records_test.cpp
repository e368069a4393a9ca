/*
 * Checks how player records are kept in PlayerPrefs: GameData's typed getters and setters,
 * PlayerPrefsUtil's plain properties, and the date that Utilities::CheckNewDay stores. The tests
 * cross the two sides on purpose: a value set through a setter is read back raw, or a raw value is
 * planted and a getter has to cope with it. That pins key names and stored types along with the
 * values, because a renamed key would no longer find what an earlier run saved. The new-day tests
 * run on a hand-moved clock, and their later steps depend on the date left by earlier calls.
 */
#include <climits>
#include <ctime>
#include <functional>
#include <string>

#include "data_test_support.h"
#include "engine/core/object.h"
#include "foundation/data/GameData.h"
#include "foundation/data/MenuDataSO.h"
#include "foundation/data/PlayerPrefsUtil.h"
#include "foundation/data/Utilities.h"
#include "foundation/framework/PopupManager.h"

using engine::PlayerPrefs;

namespace {

using GameDataTest = DataFixture;

// These values hold only while no key has been written, so the test needs an empty store when it
// starts.
TEST_F(GameDataTest, FreshInstallDefaults) {
  for (int b = 0; b < EnumCount<EBoostItem>(); ++b)
    EXPECT_EQ(GameData::GetBoosterItemNumber(static_cast<EBoostItem>(b)), 0);
  // Skin 0 alone starts unlocked, so the comparison s == 0 is itself the expected value; the index
  // is printed to show which skin differs.
  for (int s = 0; s < EnumCount<ESkinType>(); ++s)
    EXPECT_EQ(GameData::GetCurrentSkinUnlockState(static_cast<ESkinType>(s)), s == 0) << s;
  EXPECT_EQ(GameData::GetChoseSkin(), ESkinType::Default);
  EXPECT_EQ(GameData::GetCurrentSkinType(), ESkinType::Default);
  EXPECT_FALSE(GameData::GetUpgradeButtonState(1));
  EXPECT_EQ(GameData::GetMissionProgress(EMission::UseGem), 0);
  EXPECT_EQ(GameData::ShowRateCount(), 0);
  EXPECT_EQ(GameData::ShowRateLevel(), 0);
  EXPECT_EQ(GameData::GetGenTimeLeft(), 0.0f);
  // -1 marks a time that was never recorded, which keeps it apart from a real one.
  EXPECT_EQ(GameData::GetLastOnlineTime(), -1);
  EXPECT_EQ(GameData::ShowRateMax, 2);
}

// Enum-based keys are a prefix plus the enumerator's name, while UpgradedBtn_ takes the number as
// it is. Renaming an enumerator would therefore change its key and leave saved values behind.
TEST_F(GameDataTest, KeysCarryTheEnumNames) {
  GameData::SetBoosteItemNumber(EBoostItem::DoorShield, 3);
  // A negative amount takes stock away: 3 - 1 leaves the 2 read back below.
  GameData::AddBoostItemNumber(EBoostItem::DoorShield, -1);
  EXPECT_EQ(PlayerPrefs::GetInt("BoostItem_DoorShield", 0), 2);
  GameData::SetCurrentSkinUnlockState(ESkinType::WeaponDamage, true);
  EXPECT_EQ(PlayerPrefs::GetInt("SkinState_WeaponDamage", 0), 1);
  GameData::SetUpgradeButtonState(6);
  EXPECT_EQ(PlayerPrefs::GetInt("UpgradedBtn_6", 0), 1);
  EXPECT_TRUE(GameData::GetUpgradeButtonState(6));
  GameData::AddMissionProgress(EMission::WatchAds, 2);
  EXPECT_EQ(PlayerPrefs::GetInt("Mission_WatchAds", 0), 2);
  // Both skin choices are stored as text, so reordering the enum does not change what a saved
  // choice means.
  GameData::SetChoseSkin(ESkinType::ExtraGold);
  EXPECT_EQ(PlayerPrefs::GetString("ChoseSkin", ""), "ExtraGold");
  GameData::SetCurrentSkinType(ESkinType::DoorHealth);
  EXPECT_EQ(PlayerPrefs::GetString("CurrentSkin", ""), "DoorHealth");
  GameData::SetLastOnlineTime(1767225600);
  EXPECT_EQ(PlayerPrefs::GetInt("LastOnlineTimen", 0), 1767225600);
  GameData::SetGenTimeLeft(812.5f);
  EXPECT_EQ(PlayerPrefs::GetFloat("GenTimeLeft", 0), 812.5f);
  GameData::SetShowRateCount(1);
  GameData::SetShowRateLevel(5);
  EXPECT_EQ(PlayerPrefs::GetInt("show_rate_count", 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("show_rate_level", 0), 5);
}

TEST_F(GameDataTest, BoosterStockStopsAtTheTop) {
  // INT_MAX - 1 plus 5 does not fit an int, and signed overflow is undefined, so the sum has to be
  // limited before it is formed, not checked afterwards.
  GameData::SetBoosteItemNumber(EBoostItem::BurnBosses, INT_MAX - 1);
  GameData::AddBoostItemNumber(EBoostItem::BurnBosses, 5);
  EXPECT_EQ(GameData::GetBoosterItemNumber(EBoostItem::BurnBosses), INT_MAX);
}

TEST_F(GameDataTest, MissionProgressIsCappedAtItsRequirement) {
  EXPECT_EQ(GameData::GetMissionRequirement(EMission::WatchAds), 5);
  EXPECT_EQ(GameData::GetMissionRequirement(EMission::PlayTime), 3);
  EXPECT_EQ(GameData::GetMissionRequirement(EMission::UseGem), 30);
  // A value without a requirement of its own yields 0 instead of failing.
  EXPECT_EQ(GameData::GetMissionRequirement(static_cast<EMission>(7)), 0);

  // The cap applies on adding: 0 + 50 is stored as 30, and a further 5 changes nothing.
  GameData::AddMissionProgress(EMission::UseGem, 50);
  EXPECT_EQ(GameData::GetMissionProgress(EMission::UseGem), 30);
  GameData::AddMissionProgress(EMission::UseGem, 5);
  EXPECT_EQ(GameData::GetMissionProgress(EMission::UseGem), 30);
  GameData::SetMissionProgress(EMission::UseGem, 0);
  EXPECT_EQ(GameData::GetMissionProgress(EMission::UseGem), 0);
  // Setting is capped as well, so 99 becomes PlayTime's 3.
  GameData::SetMissionProgress(EMission::PlayTime, 99);
  EXPECT_EQ(GameData::GetMissionProgress(EMission::PlayTime), 3);
  GameData::AddMissionProgress(EMission::WatchAds, INT_MAX);
  EXPECT_EQ(GameData::GetMissionProgress(EMission::WatchAds), 5);
}

TEST_F(GameDataTest, DefaultSkinIsAlwaysOwned) {
  // Locking the default skin is ignored outright: it still reads as owned and no key appears.
  // Other skins can be locked again, as ExtraGold shows.
  GameData::SetCurrentSkinUnlockState(ESkinType::Default, false);
  EXPECT_TRUE(GameData::GetCurrentSkinUnlockState(ESkinType::Default));
  EXPECT_FALSE(PlayerPrefs::HasKey("SkinState_Default"));
  GameData::SetCurrentSkinUnlockState(ESkinType::ExtraGold, true);
  GameData::SetCurrentSkinUnlockState(ESkinType::ExtraGold, false);
  EXPECT_FALSE(GameData::GetCurrentSkinUnlockState(ESkinType::ExtraGold));
}

// Text that is not exactly an enumerator's name falls back to Default. That covers digits, other
// letter case, a leading space and the empty string, so "3" is not taken as the skin with that
// number.
TEST_F(GameDataTest, StoredSkinNamesParseByNameOnly) {
  const std::pair<const char*, ESkinType> cases[] = {
      {"DoorHealth", ESkinType::DoorHealth}, {"ExtraElectPower", ESkinType::ExtraElectPower},
      {"3", ESkinType::Default},            {"", ESkinType::Default},
      {"doorhealth", ESkinType::Default},   {" DoorHealth", ESkinType::Default},
      {"Skin_7", ESkinType::Default},
  };
  for (const auto& [text, want] : cases) {
    PlayerPrefs::SetString("ChoseSkin", text);
    PlayerPrefs::SetString("CurrentSkin", text);
    EXPECT_EQ(GameData::GetChoseSkin(), want) << '"' << text << '"';
    EXPECT_EQ(GameData::GetCurrentSkinType(), want) << '"' << text << '"';
  }
  PlayerPrefs::SetInt("ChoseSkin", 4);  // a value of the wrong type
  EXPECT_EQ(GameData::GetChoseSkin(), ESkinType::Default);
}

// The list is rebuilt from the skin table and the unlock flags on each call, so the test fetches
// it again after every change of ownership.
TEST_F(GameDataTest, LockSkinListFollowsOwnershipInTableOrder) {
  SkinSO skins;
  for (int s = 0; s < EnumCount<ESkinType>(); ++s)
    skins.listSkin.push_back(Skin{static_cast<ESkinType>(s), "sprite", "name", "desc", 100});
  auto* popups = engine::GameObject::Create("popups")->AddComponent<PopupManager>();
  popups->skinDataSO = nullptr;  // it wakes with the game's table: take it away
  EXPECT_TRUE(GameData::GetLockSkinList().empty()) << "no skin table";
  popups->skinDataSO = &skins;

  auto locked = GameData::GetLockSkinList();
  // Six skins are in the table and the default one is owned, which leaves five.
  ASSERT_EQ(locked.size(), 5u);
  EXPECT_EQ(locked.front()._skinType, ESkinType::ExtraElectPower);

  // Unlocked in a different order than the result is checked in: the remaining three must keep the
  // table's order.
  GameData::SetCurrentSkinUnlockState(ESkinType::WeaponDamage, true);
  GameData::SetCurrentSkinUnlockState(ESkinType::ExtraGold, true);
  locked = GameData::GetLockSkinList();
  ASSERT_EQ(locked.size(), 3u);
  EXPECT_EQ(locked[0]._skinType, ESkinType::ExtraElectPower);
  EXPECT_EQ(locked[1]._skinType, ESkinType::ExtraGoldMine);
  EXPECT_EQ(locked[2]._skinType, ESkinType::DoorHealth);

  for (int s = 1; s < EnumCount<ESkinType>(); ++s) GameData::SetCurrentSkinUnlockState(static_cast<ESkinType>(s), true);
  EXPECT_TRUE(GameData::GetLockSkinList().empty());
  // The table is a local variable and the component is still alive when it goes out of scope, so
  // the pointer must be cleared first.
  popups->skinDataSO = nullptr;
}

// ------------------------------------------------------------------ PlayerPrefsUtil

using PlayerPrefsUtilTest = DataFixture;

// One row of the property table: the raw key, the value expected before anything is stored, and
// the accessor pair under test.
struct IntProperty {
  const char* key;
  int defaultValue;
  std::function<int()> get;
  std::function<void(int)> set;
};

// Builds the setter's name by putting Set before the getter's name. The row for currentDayGift is
// written out by hand because its getter starts in lower case and pasting would give
// SetcurrentDayGift.
#define PROP(key, def, name) {key, def, &PlayerPrefsUtil::name, &PlayerPrefsUtil::Set##name}

TEST_F(PlayerPrefsUtilTest, EveryPropertyReadsItsKeyWithItsDefault) {
  const IntProperty props[] = {
      PROP("SoundSetting", 1, SoundSetting),
      PROP("BgMusicSetting", 1, BgMusicSetting),
      PROP("language_chosen", 0, LanguageChosen),
      PROP("is_first_open", 1, IsFirstOpen),
      PROP("is_first_game", 1, IsFirstGame),
      PROP("count_win_consecutive", 0, CountWinConsecutive),
      {"current_day_gift", 1, &PlayerPrefsUtil::currentDayGift, &PlayerPrefsUtil::SetCurrentDayGift},
      PROP("over_day", 1, IsOverDay),
      PROP("is_check_daily_if_lose", 1, IsCheckDailyIfLose),
      PROP("cf_show_daily_if_first", 1, CfShowDailyIfFirst),
      PROP("check_done_tut", 0, CheckDoneTut),
      PROP("check_tut_main", 0, CheckTutMain),
      PROP("check_tut_build_solar", 0, CheckTutBuildSolar),
      PROP("check_tut_build_repair", 0, CheckTutBuildRepair),
      PROP("check_tut_build_bts", 0, CheckTutBuildBTS),
      PROP("check_tut_repair", 0, CheckTutRepair),
      PROP("check_tut_shield", 0, CheckTutShield),
      PROP("check_first_repair", 0, CheckFirstRepair),
      PROP("check_free_skin", 0, FreeSkin),
      PROP("SkilltreeLose", 0, SkilltreeLose),
      PROP("count_skill_tree", 0, CountSkillTree),
  };
  for (const IntProperty& p : props) {
    EXPECT_EQ(p.get(), p.defaultValue) << p.key;
    EXPECT_FALSE(PlayerPrefs::HasKey(p.key)) << p.key << ": reading stores nothing";
    // Default plus 41 differs from the default, so a setter that stores nothing is noticed. The -7
    // below would show up if the value had gone to another key.
    p.set(p.defaultValue + 41);
    EXPECT_EQ(PlayerPrefs::GetInt(p.key, -7), p.defaultValue + 41) << p.key;
    EXPECT_EQ(p.get(), p.defaultValue + 41) << p.key;
  }
}

TEST_F(PlayerPrefsUtilTest, TextPropertiesAndLoseCounts) {
  EXPECT_EQ(PlayerPrefsUtil::Yesterday(), "");
  EXPECT_EQ(PlayerPrefsUtil::MissionData(), "");
  PlayerPrefsUtil::SetYesterday("3/14/2026");
  PlayerPrefsUtil::SetMissionData("[]");
  EXPECT_EQ(PlayerPrefs::GetString("yesterday", ""), "3/14/2026");
  EXPECT_EQ(PlayerPrefs::GetString("MissionData", ""), "[]");

  // The number is appended to the key, so 7 and 17 are separate counters although one ends in the
  // other's digit.
  EXPECT_EQ(PlayerPrefsUtil::GetLoseCount(7), 0);
  PlayerPrefsUtil::SetLoseCount(7, 3);
  EXPECT_EQ(PlayerPrefs::GetInt("lose_count_7", 0), 3);
  EXPECT_EQ(PlayerPrefsUtil::GetLoseCount(7), 3);
  EXPECT_EQ(PlayerPrefsUtil::GetLoseCount(17), 0);
}

// ------------------------------------------------------------------ CheckNewDay

class CheckNewDayTest : public DataFixture {
 protected:
  static constexpr double kDay = 86400;
  // Noon, so a day's shift moves the local date by exactly one day in any zone.
  void SetUp() override {
    // The base set-up runs first, so that the clock installed here is the last one set.
    DataFixture::SetUp();
    clock = std::make_shared<engine::ManualClock>(1773489600.0 /* 2026-03-14 12:00 UTC */);
    engine::World::Get().SetClock(clock);
  }
  static std::tm Local() { return engine::Time::LocalNow(); }
  // Checks the raw date keys against a calendar date. tm counts months from 0 and years from 1900,
  // so March 2026 is 2 and 126 there, but 3 and 2026 in the store.
  static void ExpectStored(const std::tm& t) {
    EXPECT_EQ(PlayerPrefs::GetInt("mem_day_4new", -1), t.tm_mday);
    EXPECT_EQ(PlayerPrefs::GetInt("mem_month_4new", -1), t.tm_mon + 1);
    EXPECT_EQ(PlayerPrefs::GetInt("mem_year_4new", -1), t.tm_year + 1900);
  }
};

TEST_F(CheckNewDayTest, FirstStartSameDayAndADateSetBack) {
  EXPECT_TRUE(Utilities::CheckNewDay()) << "first start";
  const std::tm first = Local();
  ExpectStored(first);

  clock->ShiftWallClock(3600);
  EXPECT_FALSE(Utilities::CheckNewDay()) << "same day";

  // Takes back the hour and one more day: the clock now reads 13 March while the store still says
  // the 14th. The later date must stay, or setting the clock forward again would count the 14th
  // twice.
  clock->ShiftWallClock(-3600 - kDay);
  EXPECT_FALSE(Utilities::CheckNewDay()) << "device date set back a day";
  ExpectStored(first);

  // From the 13th to the 15th, one day past the stored date.
  clock->ShiftWallClock(2 * kDay);
  EXPECT_TRUE(Utilities::CheckNewDay()) << "the next day";
  ExpectStored(Local());
}

// With today at 14 March 2026, the stored 31 January has the larger day but the smaller month.
// Comparing days first would wrongly place it after today.
TEST_F(CheckNewDayTest, ComparesYearBeforeMonthBeforeDay) {
  const std::tm today = Local();
  // A stored 31st of an earlier month is still before today.
  PlayerPrefs::SetInt("mem_day_4new", 31);
  PlayerPrefs::SetInt("mem_month_4new", 1);
  PlayerPrefs::SetInt("mem_year_4new", today.tm_year + 1900);
  EXPECT_TRUE(Utilities::CheckNewDay());
  // A stored 1st of January of a later year is after today: no new day, and today
  // takes its place, so that tomorrow is a new day instead of that date.
  PlayerPrefs::SetInt("mem_day_4new", 1);
  PlayerPrefs::SetInt("mem_month_4new", 1);
  // 1 January 2027 is smaller in day and month, so the year alone puts it after today.
  PlayerPrefs::SetInt("mem_year_4new", today.tm_year + 1901);
  EXPECT_FALSE(Utilities::CheckNewDay());
  ExpectStored(today);
}

TEST_F(CheckNewDayTest, AClockSetFarAheadOnceDoesNotStopTheNewDays) {
  // No earlier call has stored a date, so this one returns true as a first start and leaves the
  // year-ahead date behind.
  clock->ShiftWallClock(365 * kDay);
  EXPECT_TRUE(Utilities::CheckNewDay()) << "a year ahead";
  // A net move of 363 days back, to 16 March 2026. Unlike the one-day setback above, the far-off
  // stored date is replaced by today, which is what lets the following two days count as new.
  clock->ShiftWallClock(-365 * kDay + 2 * kDay);  // back, two days after the start
  EXPECT_FALSE(Utilities::CheckNewDay()) << "the year-ahead day stood for this one";
  ExpectStored(Local());
  clock->ShiftWallClock(kDay);
  EXPECT_TRUE(Utilities::CheckNewDay()) << "the next day is new";
  clock->ShiftWallClock(kDay);
  EXPECT_TRUE(Utilities::CheckNewDay());
}

}  // namespace
