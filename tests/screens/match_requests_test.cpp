/*
 * Each test loads a mode and level, steps simulated time past the moment the first boss is due,
 * and reads the outcome from the match controller, the stored level and the HUD spy. The last one
 * makes the load itself fail, so it never steps a frame.
 */
#include "foundation/data/GameRes.h"
#include "gameplay/actors/BossBase.h"
#include "gameplay/building/Door.h"
#include "gameplay/match_fixture.h"

// What the screens do with the match's requests: the countdown to the first boss, the
// notice of a level that cannot be loaded.
namespace {

using GameState = GameEnum::GameState;

class MatchRequestsTest : public MatchTest {};

TEST_F(MatchRequestsTest, TheCountdownSpawnsTheFirstBossAndTheTimeUpWins) {
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 1));  // 90 s, one boss
  PutPlayerOnBed(0);
  // 33 s stops just short of 3.5 + 30 = 33.5 s; the next single second crosses it.
  StepSeconds(33);
  EXPECT_TRUE(gc->listBoss.empty()) << "intro 3.5 s, then the 30 s countdown";
  StepSeconds(1);
  ASSERT_EQ(gc->listBoss.size(), 1u);
  EXPECT_EQ(gc->listBoss[0]->id, gc->listIDBoss[0]);
  EXPECT_EQ(gc->countBossGen, 1);
  EXPECT_TRUE(Room(0)->door->ObstaclesOn()) << "the doors block the bosses' paths from now on";
  gc->GenBossAfter();
  EXPECT_EQ(gc->listBoss.size(), 1u) << "no ids left to spawn";
  StepSeconds(90);
  EXPECT_EQ(gc->gameState, GameState::Win) << "Survivor wins when the time is up";
  EXPECT_EQ(GameRes::GetLevel(Level_type::Normal), 2);
  StepSeconds(7);
  EXPECT_EQ(hud_spy::Record().winShows, 1);
  EXPECT_FALSE(gc->listBoss[0]->gameObject()->activeSelf()) << "removed at the time-up";
}

TEST_F(MatchRequestsTest, PkWithoutARoomWhenTheFirstBossComesIsLost) {
  ASSERT_TRUE(Load(GameEnum::GameMode::PKMode, 1));
  EXPECT_EQ(gc->listChar.size(), 2u);
  EXPECT_EQ(gc->listChar.back().get(), Player());
  // Nobody was put on a bed here, so at 33.5 s the player has no room and the match ends before a
  // boss joins the list.
  StepSeconds(34);
  EXPECT_EQ(gc->gameState, GameState::Lose);
  EXPECT_TRUE(gc->listBoss.empty());
}

TEST_F(MatchRequestsTest, AMapThatCannotBeMadeShowsTheNotice) {
  // Set before Load, which must find no other map to fall back on.
  gc->listMapAsset = {"Map_Missing"};
  EXPECT_FALSE(Load(GameEnum::GameMode::Survivor, 1));
  EXPECT_EQ(hud_spy::Record().notices, 1);
  EXPECT_EQ(hud_spy::Record().lastNotice, "The level could not be loaded. Please try again.");
}

}  // namespace
