#include "foundation/data/GameRes.h"
#include "foundation/data/PlayerPrefsUtil.h"
#include "gameplay/actors/BossBase.h"
#include "meta/missions/MissionController.h"
#include "match_fixture.h"

namespace {

using GameState = GameEnum::GameState;

int Count(const std::string& event) { return analytics_spy::Count(event); }

TEST_F(MatchTest, CheckEndActsOnlyOnceWhenEndingsMeetInOneFrame) {
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 1));
  PutPlayerOnBed(0);
  // Starts at 2 so that the win's reset to 0 can be seen.
  PlayerPrefsUtil::SetLoseCount(1, 2);
  const std::string missionsBefore = PlayerPrefsUtil::MissionData();
  // The count is held back until the match ends, so the stored missions must still equal the copy
  // taken just before.
  MissionController::Count(MissionType::KillBoss);
  EXPECT_EQ(PlayerPrefsUtil::MissionData(), missionsBefore) << "counts wait for the end of the match";
  gc->CheckEnd(true, 4);   // the last boss died
  // The win above has already moved the state out of InGame; this call and the next must change
  // neither the state nor the events.
  gc->CheckEnd(false, 4);  // and a boss struck the player
  gc->EndAllBoss();        // and the time ran out
  EXPECT_EQ(gc->gameState, GameState::Win) << "left InGame before CheckEnd returned";
  EXPECT_EQ(Count("level_win"), 1);
  EXPECT_EQ(Count("level_lose"), 0);
  EXPECT_EQ(Count("level_end"), 1);
  EXPECT_EQ(analytics_spy::Events().back()["params"]["status"], "win");
  EXPECT_EQ(PlayerPrefsUtil::GetLoseCount(1), 0);
  EXPECT_EQ(GameRes::GetLevel(Level_type::Normal), 2) << "the frontier level advances";
  EXPECT_EQ(PlayerPrefsUtil::CountWinConsecutive(), 0) << "no streak while the normal level was 1";
  auto stored = MissionData::Parse(PlayerPrefsUtil::MissionData());
  ASSERT_TRUE(stored && !stored->listMission.empty());
  EXPECT_EQ(stored->listMission[0]->missionType, MissionType::KillBoss);
  EXPECT_EQ(stored->listMission[0]->currentAmount, 1) << "the end of the match stores the counts";
  // CheckEnd was given a delay of 4 s: nothing yet at 3.9 s, the screen at 4.1 s.
  StepSeconds(3.9f);
  EXPECT_EQ(hud_spy::Record().winShows, 0);
  StepSeconds(0.2f);
  EXPECT_EQ(hud_spy::Record().winShows, 1);
  EXPECT_EQ(hud_spy::Record().loseShows, 0);
  EXPECT_EQ(MatchAds::requested, std::vector<std::string>{"level_win"});
  EXPECT_GT(engine::Audio::Recorder()->CountOneShots("sound_win"), 0);
}

TEST_F(MatchTest, WinsOnAnOlderLevelAndInPkFollowTheirRecords) {
  // The frontier is 5 while level 3 is played. The streak therefore counts this win, though the
  // level stays where it is.
  GameRes::SetLevel(Level_type::Normal, 5);
  PlayerPrefsUtil::SetLoseCount(3, 4);
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 3));
  gc->CheckEnd(true, 4);
  EXPECT_EQ(GameRes::GetLevel(Level_type::Normal), 5) << "replaying an older level does not advance";
  EXPECT_EQ(PlayerPrefsUtil::GetLoseCount(3), 0);
  EXPECT_EQ(PlayerPrefsUtil::CountWinConsecutive(), 1);

  gc->BackToMenu(false);
  const int rows = static_cast<int>(gc->levelData->listLevel.size());
  // Puts the PK record at its upper limit, so the win has nowhere to advance to.
  GameRes::SetLevel(Level_type::PKMode, rows);
  ASSERT_TRUE(Load(GameEnum::GameMode::PKMode, 1));
  gc->CheckEnd(true, 4);
  EXPECT_EQ(GameRes::GetLevel(Level_type::PKMode), rows) << "capped at the number of level rows";
  gc->BackToMenu(false);
  GameRes::SetLevel(Level_type::PKMode, 2);
  ASSERT_TRUE(Load(GameEnum::GameMode::PKMode, 1));
  gc->CheckEnd(true, 4);
  // The match was loaded as level 1, yet the PK record moves from 2 to 3: a PK win advances the
  // record whatever level was played.
  EXPECT_EQ(GameRes::GetLevel(Level_type::PKMode), 3);
}

TEST_F(MatchTest, ALossCountsShowsTheLoseScreenAndResetsTheStreak) {
  // A streak of 3 makes the reset to 0 visible.
  PlayerPrefsUtil::SetCountWinConsecutive(3);
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 2));
  PutPlayerOnBed(0);
  gc->CheckEnd(false, 4);
  EXPECT_EQ(gc->gameState, GameState::Lose);
  EXPECT_EQ(PlayerPrefsUtil::GetLoseCount(2), 1);
  EXPECT_EQ(PlayerPrefsUtil::CountWinConsecutive(), 0);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("the_first_lose"), 1);
  EXPECT_EQ(Player()->characterState, GameEnum::CharacterState::Dead);
  for (Tile* t : Room(0)->listTile) {
    // Tiles without an item are passed over; the room's bed and door are among those checked.
    if (BaseItem* item = t->GetHoldItem()) {
      EXPECT_EQ(item->itemState, GameEnum::ItemState::Deactive) << t->name();
    }
  }
  // The lose screen is up by 2.1 s although CheckEnd was given 4, so it doesn't wait as long as
  // the win screen.
  StepSeconds(2.1f);
  EXPECT_EQ(hud_spy::Record().loseShows, 1);
  EXPECT_EQ(MatchAds::requested, std::vector<std::string>{"level_lose"});
  gc->BackToMenu(false);
  EXPECT_EQ(gc->gameState, GameState::Menu);
  EXPECT_EQ(gc->idMyHome, -1);
  EXPECT_EQ(gc->coinTotal, 0);
  EXPECT_TRUE(gc->listHome.empty());
}

TEST_F(MatchTest, AMapThatCannotBeMadeReturnsToTheMenuWithANotice) {
  gc->SetMapAssets({"Map_Missing"});
  EXPECT_FALSE(Load(GameEnum::GameMode::Survivor, 1));
  EXPECT_EQ(gc->gameState, GameState::Menu);
  EXPECT_EQ(hud_spy::Record().notiRequests, 1);
  EXPECT_EQ(hud_spy::Record().lastNotiRequest, "The level could not be loaded. Please try again.");
  EXPECT_EQ(gc->currMap.get(), nullptr);
  EXPECT_FALSE(errors.empty());
  gc->SetMapAssets(match_assets::MapAddresses());
  EXPECT_TRUE(Load(GameEnum::GameMode::Survivor, 1)) << "and the next try works";
}

TEST_F(MatchTest, ChallengeAndPkDrawTheirMapsFromTheirRanges) {
  // Even rounds load PK and odd ones Challenge, three of each. The map is drawn from a range, so
  // the checks accept any index in it rather than one fixed map.
  for (int k = 0; k < 6; ++k) {
    gc->BackToMenu(false);
    ASSERT_TRUE(Load(k % 2 ? GameEnum::GameMode::Challenge : GameEnum::GameMode::PKMode, 1));
    std::string name = gc->currMap->name();
    // Takes the last two characters, which works because map names end in a two-digit index:
    // "Map_07" gives 7.
    int index = std::stoi(name.substr(name.size() - 2));
    if (k % 2) {
      EXPECT_TRUE(index == 6 || index == 7) << name;
    } else {
      EXPECT_TRUE(index <= 2 || (index >= 8 && index <= 10)) << name;
    }
  }
}

}  // namespace
