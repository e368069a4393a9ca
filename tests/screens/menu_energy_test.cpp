// The menu's play-energy timer against an injected clock, and the level book's
// numbers: the survivors of a night and the page a drag settles on.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/GameData.h"
#include "foundation/data/GameRes.h"
#include "foundation/framework/SdkUtil.h"
#include "screens/menu/MainScreen.h"
#include "screens/menu/ScrollViewController.h"
#include "foundation/data/data_test_support.h"

namespace {

// Tests write the energy and the saved timer into the preferences first, then call Initialize on a
// new menu, which reads them. The numbers throughout rest on a cap of 10 points and a period of
// 1200 s per point.
class MenuEnergy : public DataFixture {
 protected:
  // A menu as its start handler finds it; frames are not stepped, so only the timer runs.
  MainScreen* Menu() {
    auto* go = engine::GameObject::Create("MainScreen");
    auto* m = go->AddComponent<MainScreen>();
    m->genTimeText = engine::ui::CreateText("genTimeText", go, "");
    m->energyText = engine::ui::CreateText("energyText", go, "");
    return m;
  }
  // Whole seconds as an int, which holds only up to 2147483647; the test with later dates
  // therefore compares against its own 64-bit values.
  static int Now() { return static_cast<int>(SdkUtil::CurrentTimeMilis() / 1000); }
  static int Energy() { return GameRes::getRes(RES_type::ENERGY); }
  // Writes the preference directly, so a test can also start above the cap, with 11 or 12.
  static void SetEnergy(int e) { engine::PlayerPrefs::SetInt(GameRes::ResKey(RES_type::ENERGY), e); }
  // The timer as a save `away` seconds ago left it.
  static void Saved(float genTimeLeft, int away) {
    // The two values belong together: the time left at the next start is the saved remainder less
    // the seconds since the save. With 300 saved 299 s ago, 1 s is left.
    GameData::SetGenTimeLeft(genTimeLeft);
    GameData::SetLastOnlineTime(Now() - away);
  }
};

TEST_F(MenuEnergy, CatchUpTable) {
  struct Case {
    const char* what;
    int energy;
    float saved;  // < 0: never saved
    int away;
    int energyAfter;
    // The opposite of isMaxEnery: the timer runs only while the energy is below 10.
    bool running;
    float left;
  };
  // The 1600 s row: the first point comes after 300 s and the second after 1500 s, which leaves
  // 100 s spent of a new period, so 1200 - 100 = 1100. Rows that end at or above the cap show a
  // full 1200 with the timer stopped.
  const Case cases[] = {
      {"first run with 3", 3, -1, 0, 10, false, 1200},
      {"T 300, away 299: no point yet", 5, 300, 299, 5, true, 1},
      {"T 300, away 300: the point, a new period", 5, 300, 300, 6, true, 1200},
      {"T 300, away 1600: two points", 5, 300, 1600, 7, true, 1100},
      {"8, away a day: up to the cap", 8, 300, 86400, 10, false, 1200},
      {"12 from a reward: nothing", 12, 300, 86400, 12, false, 1200},
      {"9, away exactly to the cap", 9, 300, 300, 10, false, 1200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // World and preferences are both emptied per row, so neither the last menu nor its saved timer
    // reaches the next one.
    engine::World::Get().Reset();
    engine::PlayerPrefs::DeleteAll();
    SetEnergy(c.energy);
    // A negative value leaves the timer unsaved, and that absence is what makes the first row fill
    // from 3 to 10.
    if (c.saved >= 0) Saved(c.saved, c.away);
    MainScreen* m = Menu();
    m->Initialize();
    EXPECT_EQ(Energy(), c.energyAfter);
    EXPECT_EQ(!m->isMaxEnery, c.running);
    EXPECT_FLOAT_EQ(m->genTimeLeft, c.left);
    EXPECT_EQ(m->genTimeText->gameObject()->activeSelf(), c.running) << "the countdown shows while it runs";
  }
}

TEST_F(MenuEnergy, AClockSetBackAddsNothingAndTheSavedCountdownGoesOn) {
  SetEnergy(4);
  GameData::SetGenTimeLeft(500);
  GameData::SetLastOnlineTime(Now() + 3600);  // saved "in the future"
  // The difference is -3600 s but has to count as 0, which leaves both the 4 points and the 500 s
  // as they were saved.
  EXPECT_EQ(MainScreen::OfflineTime(), 0);
  MainScreen* m = Menu();
  m->Initialize();
  EXPECT_EQ(Energy(), 4);
  EXPECT_FLOAT_EQ(m->genTimeLeft, 500);
  EXPECT_FALSE(m->isMaxEnery);
}

TEST_F(MenuEnergy, TheStoredTimeHoldsPast2038AndForAnyYearTheClockCanShow) {
  struct Case {
    const char* when;
    int64_t unix;
  };
  const Case cases[] = {{"2038-01-19T03:14:08", 2147483648LL},
                        {"2039-01-01", 2177452800LL},
                        {"9999-12-31", 253402214400LL},
                        {"0001-01-01", -62135596800LL},
                        {"1969-12-31", -86400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    engine::World::Get().Reset();
    engine::PlayerPrefs::DeleteAll();
    // Puts the clock 60 s before the date, so the save falls before it and the next start exactly
    // on it. In the first row 2147483588 is stored and read back at 2147483648, one more than a
    // 32-bit int can hold.
    clock->ShiftWallClock(static_cast<double>(c.unix) - clock->UnixSeconds() - 60);
    SetEnergy(3);
    MainScreen* m = Menu();
    m->Initialize();  // the first start: full
    m->SubEnergy();   // a spend stores the timer
    EXPECT_EQ(GameData::GetLastOnlineTime(), c.unix - 60);
    clock->Advance(60);
    EXPECT_EQ(MainScreen::OfflineTime(), 60);
    // Only the world goes; the preferences stay, so the second menu starts from what the spend
    // stored.
    engine::World::Get().Reset();
    MainScreen* again = Menu();
    again->Initialize();
    EXPECT_EQ(Energy(), 9) << "a minute later: no refill";
    EXPECT_FLOAT_EQ(again->genTimeLeft, 1200 - 60);
  }
  // Today's saves keep their int form.
  GameData::SetLastOnlineTime(1767225600);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LastOnlineTimen", 0), 1767225600);
  // This is above 2147483647, so the same key now holds the digits as a string.
  GameData::SetLastOnlineTime(2177452800LL);
  EXPECT_EQ(engine::PlayerPrefs::GetString("LastOnlineTimen"), "2177452800");
}

TEST_F(MenuEnergy, ThePointArrivesOnTheFixedStepsAndTheLabelCountsDown) {
  SetEnergy(9);
  // The odd half second keeps each check away from the moment the point arrives, so small float
  // errors over thousands of 0.02 s steps cannot change the result: 61.5 s, then 0.5 s, then past
  // zero.
  Saved(62.5f, 0);
  MainScreen* m = Menu();
  m->Initialize();
  ASSERT_FALSE(m->isMaxEnery);
  for (int i = 0; i < 50; ++i) m->CheckEnergyInfo();  // one second of 0.02 s steps
  // The label cuts the fraction off; rounding would show 01:02.
  EXPECT_EQ(m->genTimeText->text(), "01:01") << "61.5 s left";
  for (int i = 0; i < 50 * 61; ++i) m->CheckEnergyInfo();
  EXPECT_EQ(Energy(), 9) << "half a second still to go";
  for (int i = 0; i < 50; ++i) m->CheckEnergyInfo();
  EXPECT_EQ(Energy(), 10);
  EXPECT_TRUE(m->isMaxEnery) << "the cap stops the timer";
  EXPECT_FALSE(m->genTimeText->gameObject()->activeSelf());
}

TEST_F(MenuEnergy, ARunningTimerStoresItsPairEveryTwentySeconds) {
  SetEnergy(5);
  Saved(600, 0);
  MainScreen* m = Menu();
  m->Initialize();
  ASSERT_FALSE(m->isMaxEnery);
  const int start = Now();
  int elapsed = 0;
  // Whole seconds of fixed steps, with the wall clock going along.
  auto run = [&](int seconds) {
    for (int s = 0; s < seconds; ++s, ++elapsed) {
      // The stored time comes from the wall clock and the countdown from the steps, so both must
      // move together for the pair to agree.
      clock->Advance(1);
      for (int i = 0; i < 50; ++i) m->CheckEnergyInfo();
    }
  };
  struct Row {
    int at;  // seconds the timer has run
    float storedLeft;
    int storedAt;  // seconds after the start
  };
  // Each write is checked from both sides. The older pair still gives the right answer between
  // writes: at 39 s, 580 less the 19 s since it was stored is 561, the same as 600 - 39.
  for (const Row& r : {Row{19, 600, 0}, Row{20, 580, 20}, Row{39, 580, 20}, Row{40, 560, 40}}) {
    // The running total carries over from row to row, so this steps only the difference: 19, 1, 19
    // and 1 seconds.
    run(r.at - elapsed);
    SCOPED_TRACE(r.at);
    EXPECT_FLOAT_EQ(m->genTimeLeft, 600.0f - r.at);
    EXPECT_FLOAT_EQ(GameData::GetGenTimeLeft(), r.storedLeft);
    EXPECT_EQ(GameData::GetLastOnlineTime(), start + r.storedAt);
  }
}

TEST_F(MenuEnergy, ASpendFromTheCapIsStoredSoARestartSoonAfterRefillsNothing) {
  SetEnergy(10);
  GameData::SetGenTimeLeft(0);
  // Three days are 259200 s, or 216 periods. If the spend left this pair in place, the next start
  // would count them as time away and fill the energy up again.
  GameData::SetLastOnlineTime(Now() - 86400 * 3);  // a pair from days ago
  MainScreen* m = Menu();
  m->Initialize();
  ASSERT_TRUE(m->isMaxEnery);
  m->SubEnergy();
  EXPECT_EQ(Energy(), 9);
  EXPECT_FALSE(m->isMaxEnery);
  EXPECT_FLOAT_EQ(GameData::GetGenTimeLeft(), 1200) << "stored as the timer restarts";
  EXPECT_EQ(GameData::GetLastOnlineTime(), Now());

  // Quit within 20 s and start again 10 s later: the countdown resumes, no refill.
  clock->Advance(10);
  engine::World::Get().Reset();
  MainScreen* again = Menu();
  again->Initialize();
  EXPECT_EQ(Energy(), 9);
  EXPECT_FLOAT_EQ(again->genTimeLeft, 1190);
}

TEST_F(MenuEnergy, AboveTheCapASpendKeepsTheTimerStoppedUntilNine) {
  SetEnergy(11);
  MainScreen* m = Menu();
  m->Initialize();
  // From 11 to 10 is still at the cap, so nothing starts; the second spend drops below it and
  // begins a full period.
  m->SubEnergy();
  EXPECT_EQ(Energy(), 10);
  EXPECT_TRUE(m->isMaxEnery);
  m->SubEnergy();
  EXPECT_EQ(Energy(), 9);
  EXPECT_FALSE(m->isMaxEnery);
  EXPECT_FLOAT_EQ(m->genTimeLeft, 1200);
}

TEST(LevelBook, SurvivorsOfANight) {
  // Each night takes about 15022 off. Night 18 has 103 left, so from night 19 on the result stops
  // at 0 instead of going negative.
  const std::pair<int, int> table[] = {{1, 255478}, {2, 240456}, {11, 105257}, {17, 15125}, {18, 103}, {19, 0}, {40, 0}};
  for (auto [level, survivors] : table) EXPECT_EQ(BtnSelectLvl::NumSurvivors(level), survivors) << "night " << level;
}

TEST(LevelBook, ADragSettlesOnTheNearestPageHalvesToTheEvenOne) {
  // Six pages have five gaps, so 0.5 * 5 = 2.5 and 0.7 * 5 = 3.5, while 0.61 * 5 = 3.05 simply
  // rounds to 3. 1.4 * 5 = 7 is held at the last index, 5.
  EXPECT_EQ(ScrollViewController::NearestPage(0.5f, 6), 2) << "2.5 pages goes to page 2";
  EXPECT_EQ(ScrollViewController::NearestPage(0.7f, 6), 4) << "3.5 goes to 4";
  EXPECT_EQ(ScrollViewController::NearestPage(0.61f, 6), 3);
  EXPECT_EQ(ScrollViewController::NearestPage(1.4f, 6), 5) << "clamped";
  EXPECT_EQ(ScrollViewController::NearestPage(0.5f, 1), 0) << "one page: nowhere to go";
}

TEST(LevelBook, OnePageNeitherDividesByZeroNorLeavesThePage) {
  // There is no fixture here to clear the shared world, so the test does it before and after.
  engine::World::Get().Reset();
  engine::PlayerPrefs::DeleteAll();
  auto* go = engine::GameObject::Create("Book");
  auto* book = go->AddComponent<ScrollViewController>();
  auto* page = engine::GameObject::Create("Night1", go)->AddComponent<BtnSelectLvl>();
  book->selectMiniGameButtons = {page};
  book->Awake();
  // One page has no gaps, so dividing the index by the number of gaps would be 0 / 0.
  EXPECT_FLOAT_EQ(book->PositionOf(0), 0);
  book->ScrollToItem(7);  // a normal level past the last page
  EXPECT_EQ(book->currItemIndex, 0);
  engine::World::Get().Reset();
}

}  // namespace
