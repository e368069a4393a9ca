#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_game.h"

namespace {

TEST(Executable, HelpListsTheFlags) {
  RunResult r = RunGame("--help");
  EXPECT_EQ(r.code, 0);
  for (const char* flag : {"--headless", "--frames", "--data-dir", "--seed"})
    EXPECT_NE(r.output.find(flag), std::string::npos) << flag;
}

TEST(Executable, HeadlessRunStopsAfterFramesAndKeepsItsPreferences) {
  std::string dir = TempDir("run");
  RunResult r = RunGame("--headless --frames 5 --seed 7 --data-dir " + dir);
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("stopped after 5 frames"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("DataManager: designer data loaded"), std::string::npos) << r.output;
  EXPECT_TRUE(std::filesystem::exists(dir + "/prefs.db"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/game.log"));
  std::filesystem::remove_all(dir);
}

TEST(Executable, HeadlessMatchLoadsAndRuns) {
  std::string dir = TempDir("match");
  RunResult r = RunGame("--headless --match Survivor:1 --frames 600 --seed 3 --data-dir " + dir);
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("level_start"), std::string::npos) << r.output;
  std::filesystem::remove_all(dir);
}

TEST(Executable, TheSdkStartsItsAdLayer) {
  std::string dir = TempDir("sdk");
  RunResult r = RunGame("--headless --frames 200 --data-dir " + dir);
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("[TavrikSDK] AdsManager: Initialized"), std::string::npos) << r.output;
  std::filesystem::remove_all(dir);
}

TEST(Executable, BrokenGameDataStopsTheStartWithTheFieldNamed) {
  auto assets = std::filesystem::path(TempDir("assets"));
  std::filesystem::copy(GAME_SOURCE_ASSETS, assets, std::filesystem::copy_options::recursive);
  std::filesystem::path items = assets / "data" / "items.json";
  std::string text;
  {
    std::ifstream in(items);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  auto at = text.find("\"price\"");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 7, "\"prize\"");
  std::ofstream(items) << text;
  RunResult r = RunGame("--headless --frames 5 --data-dir " + TempDir("broken"), "GAME_ASSETS_DIR=" + assets.string());
  EXPECT_EQ(r.code, 3) << r.output;
  EXPECT_NE(r.output.find("price"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("data/items"), std::string::npos) << r.output;
  std::filesystem::remove_all(assets);
}

nlohmann::ordered_json WithoutWall(const std::string& text) {
  auto json = nlohmann::ordered_json::parse(text, nullptr, false);
  if (json.is_object()) json.erase("wall_seconds");
  return json;
}

TEST(Executable, SimulationPrintsOneReproducibleReportAndStoresTheEnding) {
  std::string a = TempDir("sim_a"), b = TempDir("sim_b");
  RunResult first = RunGame("--simulate Survivor:1 --seed 3 --data-dir " + a);
  RunResult second = RunGame("--simulate Survivor:1 --seed 3 --data-dir " + b);
  ASSERT_EQ(first.code, 0) << first.output;
  ASSERT_EQ(second.code, 0) << second.output;
  auto report = nlohmann::ordered_json::parse(first.output, nullptr, false);
  ASSERT_FALSE(report.is_discarded()) << "standard output is the report alone:\n" << first.output;
  // The fields, in the order the report has always given them.
  std::vector<std::string> fields;
  for (const auto& [key, value] : report.items()) fields.push_back(key);
  EXPECT_EQ(fields, (std::vector<std::string>{"mode", "level", "seed", "outcome", "reason", "match_seconds", "frames",
                                              "bosses_spawned", "bosses_killed", "player_room", "gold_earned",
                                              "energy_earned", "items_built", "rooms", "characters",
                                              "wall_seconds"}));
  EXPECT_EQ(WithoutWall(first.output), WithoutWall(second.output));
  std::filesystem::remove_all(a);
  std::filesystem::remove_all(b);
}

TEST(Executable, BadFlagsAreRefused) {
  for (const char* args : {"--frames", "--frames x", "--seed -1", "--bogus", "--match Nowhere:1", "--match Survivor:x"}) {
    RunResult r = RunGame(args);
    EXPECT_EQ(r.code, 2) << args << "\n" << r.output;
  }
}

}  // namespace
