/*
 * Checks the match runner, from parsing a spec such as Survivor:3 to headless matches and app
 * boots in one process. These tests share the global World and PlayerPrefs, so each one that runs
 * a match clears both and sets a manual clock first, then clears both again at its end. What a
 * match did is read mainly from its log: a listener copies the lines into a vector, so their
 * wording is part of what is tested.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "gameplay/match/GameController.h"
#include "app/MatchRunner.h"
#include "app/boot.h"
#include "screens/hud/MatchScreens.h"

namespace {

// The mode pk is accepted as a short form of PKMode. The refused specs include a missing level,
// zero, a negative, an unknown mode, trailing characters and a level that is too large.
TEST(MatchRunnerTest, SpecsParseAndABadOneIsRefused) {
  auto s = match_runner::ParseMatchChoice("Survivor:3");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->mode, GameEnum::GameMode::Survivor);
  EXPECT_EQ(s->level, 3);
  EXPECT_EQ(match_runner::ParseMatchChoice("pk:1")->mode, GameEnum::GameMode::PKMode);
  EXPECT_EQ(match_runner::ParseMatchChoice("PKMode:2")->level, 2);
  EXPECT_EQ(match_runner::ParseMatchChoice("Challenge:1")->mode, GameEnum::GameMode::Challenge);
  for (const char* bad : {"", "Survivor", "Survivor:", "Survivor:0", "Survivor:-1", "Boss:1", "Survivor:1x",
                          "Survivor:99999999"})
    EXPECT_FALSE(match_runner::ParseMatchChoice(bad)) << bad;
}

TEST(MatchRunnerTest, AHeadlessMatchLoadsAndLogsWhatHappens) {
  engine::World::Get().Reset();
  engine::World::Get().SetClock(std::make_shared<engine::ManualClock>());
  engine::PlayerPrefs::DeleteAll();
  std::vector<std::string> lines;
  auto sink = engine::Log::Listen([&](engine::LogLevel, std::string_view m) { lines.emplace_back(m); });
  EXPECT_EQ(match_runner::RunHeadlessMatch(GameEnum::GameMode::Survivor, 1, 1500), 0);
  // The listener appends to lines by reference, so it is cut off before the searches below walk
  // the vector.
  sink.Disconnect();
  auto has = [&](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(has("match: loaded Survivor level 1"));
  EXPECT_TRUE(has("claimed by a rival"));
  EXPECT_TRUE(has("match: boss 1 spawned"));
  EXPECT_TRUE(has("match: at the end: state"));
  engine::World::Get().Reset();
  engine::PlayerPrefs::DeleteAll();
}

TEST(MatchRunnerTest, PlayingOnGoesFromEachResultToTheNextMatch) {
  engine::World::Get().Reset();
  engine::World::Get().SetClock(std::make_shared<engine::ManualClock>());
  engine::PlayerPrefs::DeleteAll();
  std::vector<std::string> lines;
  auto sink = engine::Log::Listen([&](engine::LogLevel, std::string_view m) { lines.emplace_back(m); });
  match_runner::StartHeadlessMatch(GameEnum::GameMode::Survivor, 1, true);
  // Counts matching lines, not occurrences. The loop asks again before each frame and gives up
  // after 6000 frames of 0.05 s, 300 s of game time.
  auto count = [&](const std::string& text) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  // Nobody steers the player: each match ends, and the next one loads.
  for (int f = 0; f < 6000 && count("match: loaded Survivor") < 2; ++f) engine::World::Get().StepFrame(0.05f);
  sink.Disconnect();
  EXPECT_EQ(count("match: loaded Survivor level 1"), 2);
  EXPECT_EQ(count("; next: Survivor level 1"), 1);
  ASSERT_NE(GameController::Instance(), nullptr);
  EXPECT_EQ(GameController::Instance()->gameState, GameEnum::GameState::InGame);
  engine::World::Get().Reset();
  engine::PlayerPrefs::DeleteAll();
}

// A match booted alone after the road in the same process has only the match's own
// screens: nothing of the road's menu answers its HUD.
TEST(MatchRunnerTest, AMatchBootedAfterTheRoadHasNoRoadScreens) {
  engine::World::Get().Reset();
  engine::World::Get().SetClock(std::make_shared<engine::ManualClock>());
  engine::PlayerPrefs::DeleteAll();
  ASSERT_EQ(app::Boot(app::Options{}), 0);
  EXPECT_TRUE(match_screens::RoadScreens());
  // PlayerPrefs stay as the road left them; only the World is reset between the two boots.
  engine::World::Get().Reset();
  app::Options match;
  match.match = match_runner::MatchChoice{GameEnum::GameMode::Survivor, 1};
  ASSERT_EQ(app::Boot(match), 0);
  EXPECT_FALSE(match_screens::RoadScreens());
  engine::World::Get().Reset();
  engine::PlayerPrefs::DeleteAll();
}

}  // namespace
