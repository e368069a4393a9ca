/*
 * Checks how GameRes keeps balances and levels in PlayerPrefs: defaults, key names, refused
 * spends, limits at the top of int, and stored values of an unexpected type. Levels have one
 * counter per mode plus a common one, which is also cached in memory. Many tests write the store
 * directly and then read through GameRes, or the other way round, to pin down both sides. They
 * rely on DataFixture to start each test without stored keys and without a loaded common counter.
 */
#include <climits>
#include <functional>
#include <limits>

#include "data_test_support.h"

using engine::PlayerPrefs;

namespace {

using GameResTest = DataFixture;

// The order of the reads matters. A default of 0 writes nothing, 5 is then stored because the key
// is still missing, and the later 9 is ignored because 5 is there.
TEST_F(GameResTest, FreshInstallReadsDefaultsWithoutCreatingKeys) {
  EXPECT_EQ(GameRes::getRes(RES_type::GEM, 0), 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("game_res_gem"));
  EXPECT_EQ(GameRes::getRes(RES_type::GEM, 5), 5);
  EXPECT_EQ(PlayerPrefs::GetInt("game_res_gem", -1), 5) << "a non-zero default is stored";
  EXPECT_EQ(GameRes::getRes(RES_type::GEM, 9), 5) << "a stored value wins over the default";

  // A level that was never stored reads as 1, not 0.
  for (Level_type t : {Level_type::Common, Level_type::Normal, Level_type::Survival, Level_type::PKMode})
    EXPECT_EQ(GameRes::GetLevel(t), 1) << EnumName(t);
}

// Common is the exception, with the short key "cm". Values are found by these exact strings, so a
// changed key would leave a player's stored value unread.
TEST_F(GameResTest, KeysAreTheLowerCaseNames) {
  EXPECT_EQ(GameRes::ResKey(RES_type::GEM), "game_res_gem");
  EXPECT_EQ(GameRes::ResKey(RES_type::TICKET), "game_res_ticket");
  EXPECT_EQ(GameRes::ResKey(RES_type::ENERGY), "game_res_energy");
  EXPECT_EQ(GameRes::LevelKey(Level_type::Normal), "game_res_lv_normal");
  EXPECT_EQ(GameRes::LevelKey(Level_type::PKMode), "game_res_lv_pkmode");
  EXPECT_EQ(GameRes::LevelKey(Level_type::Survival), "game_res_lv_survival");
  EXPECT_EQ(GameRes::LevelKey(Level_type::Common), "game_res_lv_cm");
}

// One row of the table below: result is expected from both isAddRes and AddRes, and stored is the
// balance after both calls.
struct AddCase {
  const char* what;
  int balance;  // stored before; INT_MIN = no key
  int value;
  bool result;
  int stored;
};

// A spend that would take the balance below zero is refused whole, not cut down to what is there.
// A gain past the top is accepted but stops there: INT_MAX - 5 plus 100 leaves INT_MAX.
TEST_F(GameResTest, AddResTable) {
  const AddCase cases[] = {
      {"spend the last one", 1, -1, true, 0},
      {"spend exactly the balance", 30, -30, true, 0},
      {"spend from an empty balance is refused", 0, -1, false, 0},
      {"a refused spend keeps the balance", 20, -30, false, 20},
      {"credit to a missing key", INT_MIN, 15, true, 15},
      {"credit", 7, 3, true, 10},
      {"zero", 4, 0, true, 4},
      {"a sum past 32 bits stops at the top", INT_MAX - 5, 100, true, INT_MAX},
      {"a spend of the lowest int is refused", 10, INT_MIN, false, 10},
  };
  for (const AddCase& c : cases) {
    PlayerPrefs::DeleteAll();
    if (c.balance != INT_MIN) PlayerPrefs::SetInt("game_res_ticket", c.balance);
    // isAddRes only asks, and runs first to prove it: if it changed the balance, the credit of 3
    // to 7 would end at 13 instead of 10.
    EXPECT_EQ(GameRes::isAddRes(RES_type::TICKET, c.value), c.result) << c.what;
    EXPECT_EQ(GameRes::AddRes(RES_type::TICKET, c.value, "test"), c.result) << c.what;
    EXPECT_EQ(GameRes::getRes(RES_type::TICKET, 0), c.stored) << c.what;
  }
}

// With a delay, the callback gets the balance before and after the change. It is checked straight
// after each call, with no clock step between. A refused spend of 25 from 10 reports 10 and 10,
// and a spend of 4 reports 10 and 6.
TEST_F(GameResTest, DelayedAddReportsTheRealOutcome) {
  PlayerPrefs::SetInt("game_res_gem", 10);
  int before = -1, after = -1;
  auto cb = [&](int cur, int next) { before = cur, after = next; };

  EXPECT_FALSE(GameRes::AddRes(RES_type::GEM, -25, "test", false, 0.5f, cb));
  EXPECT_EQ(GameRes::getRes(RES_type::GEM, 0), 10);
  EXPECT_EQ(before, 10);
  EXPECT_EQ(after, 10) << "the callback sees the balance that was kept";

  EXPECT_TRUE(GameRes::AddRes(RES_type::GEM, -4, "test", false, 0.5f, cb));
  EXPECT_EQ(GameRes::getRes(RES_type::GEM, 0), 6) << "the change is applied at once";
  EXPECT_EQ(after, 6);

  // Set back to a value no balance can have, so that a call of the callback would show.
  before = -1;
  EXPECT_TRUE(GameRes::AddRes(RES_type::GEM, 1, "test", false, 0, cb));
  EXPECT_EQ(before, -1) << "without a delay the callback is not called";
}

// Raising a mode also raises the common counter, so Normal takes both from 1 to 2. Raising Common
// itself must not go through that second step, or it would jump from 2 to 4.
TEST_F(GameResTest, IncreaseLevelRaisesTheCommonCounterToo) {
  GameRes::IncreaseLevel(Level_type::Normal);
  EXPECT_EQ(GameRes::GetLevel(Level_type::Normal), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("game_res_lv_cm", 0), 2);
  EXPECT_EQ(GameRes::GetLevel(Level_type::Common), 2);

  GameRes::IncreaseLevel(Level_type::Common);
  EXPECT_EQ(GameRes::GetLevel(Level_type::Common), 3) << "Common is raised once, not twice";
  EXPECT_EQ(GameRes::GetLevel(Level_type::Normal), 2);
  EXPECT_FALSE(PlayerPrefs::HasKey("game_res_lv_survival"));
}

// Unlike IncreaseLevel, SetLevel touches only the counter it is given. Reading the missing common
// level afterwards gives 1 and still creates no key.
TEST_F(GameResTest, SetLevelOfAModeLeavesTheCommonCounter) {
  GameRes::SetLevel(Level_type::PKMode, 7);
  EXPECT_EQ(GameRes::GetLevel(Level_type::PKMode), 7);
  EXPECT_EQ(GameRes::GetLevel(Level_type::Common), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("game_res_lv_cm"));

  // For Common the new level has to reach both the store and the cached copy; the two checks below
  // look at one each.
  GameRes::SetLevel(Level_type::Common, 12);
  EXPECT_EQ(PlayerPrefs::GetInt("game_res_lv_cm", 0), 12);
  EXPECT_EQ(GameRes::GetLevel(Level_type::Common), 12);
}

// After the first read the cached value is the one that counts, so a direct write to this key goes
// unnoticed. Changes to the common level have to go through GameRes.
TEST_F(GameResTest, CommonCounterIsLoadedOnceAndCached) {
  PlayerPrefs::SetInt("game_res_lv_cm", 9);
  EXPECT_EQ(GameRes::LevelCommon(), 9);
  PlayerPrefs::SetInt("game_res_lv_cm", 4);  // written behind the store's back
  EXPECT_EQ(GameRes::LevelCommon(), 9);
}

TEST_F(GameResTest, LevelsStopAtTheTopInsteadOfWrapping) {
  PlayerPrefs::SetInt("game_res_lv_normal", INT_MAX);
  // Set through GameRes, not PlayerPrefs, so that the cached counter is at the top as well. The
  // raise below then has to stop both counters, since adding one to INT_MAX overflows.
  GameRes::SetLevel(Level_type::Common, INT_MAX);
  GameRes::IncreaseLevel(Level_type::Normal);
  EXPECT_EQ(GameRes::GetLevel(Level_type::Normal), INT_MAX);
  EXPECT_EQ(GameRes::GetLevel(Level_type::Common), INT_MAX);
}

// Whatever is stored, a level reads as at least 1. Floats lose their fraction, so 7.9 reads as 7,
// while 0.5 becomes 0 and is lifted to 1. Text is not parsed here, even when it holds a number,
// unlike the balances in the next test.
TEST_F(GameResTest, StoredLevelsFromOldOrTamperedSavesReadSafely) {
  struct Case {
    std::function<void()> store;
    int reads;
  };
  const Case cases[] = {
      {[] { PlayerPrefs::SetInt("game_res_lv_normal", 0); }, 1},
      {[] { PlayerPrefs::SetInt("game_res_lv_normal", -5); }, 1},
      {[] { PlayerPrefs::SetInt("game_res_lv_normal", 2); }, 2},
      {[] { PlayerPrefs::SetFloat("game_res_lv_normal", 7.0f); }, 7},
      {[] { PlayerPrefs::SetFloat("game_res_lv_normal", 7.9f); }, 7},
      {[] { PlayerPrefs::SetFloat("game_res_lv_normal", 0.5f); }, 1},
      {[] { PlayerPrefs::SetFloat("game_res_lv_normal", 1e30f); }, INT_MAX},
      {[] { PlayerPrefs::SetFloat("game_res_lv_normal", std::numeric_limits<float>::quiet_NaN()); }, 1},
      {[] { PlayerPrefs::SetString("game_res_lv_normal", "9"); }, 1},
  };
  for (const Case& c : cases) {
    c.store();
    EXPECT_EQ(GameRes::GetLevel(Level_type::Normal), c.reads);
  }
  // The raise starts from the float 4 and stores 5 as an int, so the key changes type as well.
  PlayerPrefs::SetFloat("game_res_lv_normal", 4.0f);
  GameRes::IncreaseLevel(Level_type::Normal);
  EXPECT_EQ(PlayerPrefs::GetInt("game_res_lv_normal"), 5) << "the next level follows the stored one";
}

// A balance that can be read in some form is converted and replaced by an int at the next gain.
// One that cannot be read counts as 0, but even a gain is refused, because writing 0 + 100 would
// destroy what was stored.
TEST_F(GameResTest, BalancesOfTheWrongStoredTypeAreReadAndAnUnreadableOneIsNeverOverwritten) {
  struct Case {
    const char* what;
    std::function<void()> store;
    int reads;
    bool gainWritten;  // a gain of 100 replaces it with the sum, as an int
  };
  const Case cases[] = {
      {"int", [] { PlayerPrefs::SetInt("game_res_gem", 500); }, 500, true},
      {"float", [] { PlayerPrefs::SetFloat("game_res_gem", 500.0f); }, 500, true},
      {"fractional float", [] { PlayerPrefs::SetFloat("game_res_gem", 500.7f); }, 500, true},
      {"text", [] { PlayerPrefs::SetString("game_res_gem", "500"); }, 500, true},
      {"padded text", [] { PlayerPrefs::SetString("game_res_gem", "  500 "); }, 500, true},
      {"huge float", [] { PlayerPrefs::SetFloat("game_res_gem", 1e30f); }, INT_MAX, true},
      {"words", [] { PlayerPrefs::SetString("game_res_gem", "abc"); }, 0, false},
      {"a number and words", [] { PlayerPrefs::SetString("game_res_gem", "500 gems"); }, 0, false},
      {"NaN", [] { PlayerPrefs::SetFloat("game_res_gem", std::numeric_limits<float>::quiet_NaN()); }, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerPrefs::DeleteKey("game_res_gem");
    c.store();
    EXPECT_EQ(GameRes::getRes(RES_type::GEM), c.reads);
    // The unreadable cases give 0 here too, not the default 7: the key exists, so it does not
    // count as missing.
    EXPECT_EQ(GameRes::getRes(RES_type::GEM, 7), c.reads) << "a default never replaces a stored value";
    EXPECT_EQ(GameRes::AddRes(RES_type::GEM, 100), c.gainWritten);
    if (c.gainWritten) {
      // The huge float already reads as INT_MAX, where adding 100 would overflow in the test
      // itself. The fractional one drops to 500 first and ends at 600.
      EXPECT_EQ(PlayerPrefs::GetInt("game_res_gem", -1), c.reads == INT_MAX ? INT_MAX : c.reads + 100);
    } else {
      // A written sum would show up as 100. Together with the HasKey check this rules out both
      // overwriting the value and deleting it.
      EXPECT_FALSE(PlayerPrefs::GetInt("game_res_gem", -1) >= 0) << "the unreadable value stays as it was";
      EXPECT_TRUE(PlayerPrefs::HasKey("game_res_gem"));
    }
  }
}

}  // namespace
