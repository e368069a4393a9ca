/*
 * Checks that a start on damaged game data ends with an exit code and a message naming the place.
 * A table pairs one small edit of an asset file with the text the output must hold; a loop copies
 * the assets, applies the edit, runs the game and compares. The second test stays inside the test
 * process: it empties the world and asks app::Shutdown for the exit code of three kinds of run.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/boot.h"
#include "engine/core/world.h"
#include "run_game.h"

namespace {

namespace fs = std::filesystem;

// Each run starts the game on a copy of the assets with one file broken: the start
// stops with exit code 3 and names the file and the field.
TEST(BrokenAssets, ABrokenMatchFileStopsTheStartWithItsName) {
  // A std::function and not a plain pointer, because many of the edits capture the replace helper.
  struct Case {
    const char* what;
    std::function<void(const fs::path& assets)> breakIt;
    const char* names;
  };
  // Swaps the first occurrence only, which is why the fields expected after such an edit carry
  // index 0. When the text is not found, ASSERT_NE leaves this lambda alone: the failure is
  // recorded and the game still runs, on assets left whole.
  auto replace = [](const fs::path& file, const std::string& from, const std::string& to) {
    std::string text;
    {
      std::ifstream in(file);
      text.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the game starts.
    std::ofstream(file) << text;
  };
  // The size of a number decides which message is due. 1e999 is beyond a double (about 1.8e308),
  // so the parse itself fails; 1e308 parses but is beyond a float (about 3.4e38), so the
  // coordinate's field is named.
  const Case cases[] = {
      {"a missing map", [](const fs::path& a) { fs::remove(a / "maps/map_03.json"); }, "maps/map_03: asset file is missing"},
      {"a number no double holds", [&](const fs::path& a) { replace(a / "maps/map_04.json", "-50", "1e999"); },
       "maps/map_04: broken JSON"},
      {"a coordinate no float holds", [&](const fs::path& a) { replace(a / "maps/map_05.json", "-50", "1e308"); },
       "maps/map_05: field 'rooms[0].tiles[0].x'"},
      {"an absurd boss", [&](const fs::path& a) { replace(a / "data/boss_levels.json", "1800", "1e308"); },
       "data/boss_levels: field 'listBossLevelStat[0].maxHealth'"},
      {"a room given twice",
       [](const fs::path& a) {
         // Appends the first room once more. The copy is expected at index 6, so the file must
         // hold six rooms, 0 to 5; adding a room to this map changes the expected text.
         nlohmann::json map = nlohmann::json::parse(std::ifstream(a / "maps/map_06.json"));
         map["rooms"].push_back(map["rooms"][0]);
         std::ofstream(a / "maps/map_06.json") << map.dump();
       },
       "maps/map_06: field 'rooms[6].tiles[0]' is on the place of rooms[0].tiles[0]"},
      {"a quest's points no int holds",
       [&](const fs::path& a) { replace(a / "data/quests.json", "\"milestonePoint\": 20", "\"milestonePoint\": 1e308"); },
       "data/quests.json: field 'dailyQuestData[0].milestonePoint'"},
      {"a quest reward past 32 bits",
       [&](const fs::path& a) { replace(a / "data/quests.json", "\"itemAmount\": 5}", "\"itemAmount\": 99999999999}"); },
       "data/quests.json: field 'dailyQuestData[0].rewardItem[0].itemAmount'"},
      {"a negative quest reward",
       [&](const fs::path& a) { replace(a / "data/quests.json", "\"itemAmount\": 5}", "\"itemAmount\": -5}"); },
       "data/quests.json: field 'dailyQuestData[0].rewardItem[0].itemAmount'"},
      {"a fractional quest target",
       [&](const fs::path& a) { replace(a / "data/quests.json", "\"require\": 1,", "\"require\": 2.5,"); },
       "data/quests.json: field 'dailyQuestData[0].require'"},
      {"a quest target of 0", [&](const fs::path& a) { replace(a / "data/quests.json", "\"require\": 1,", "\"require\": 0,"); },
       "data/quests.json: field 'dailyQuestData[0].require'"},
      {"a truncated quest table",
       [](const fs::path& a) { fs::resize_file(a / "data/quests.json", 200); }, "data/quests: broken JSON"},
      {"a truncated mission table", [](const fs::path& a) { fs::resize_file(a / "mission.json", 200); },
       "mission: broken JSON"},
      {"a mission target of -1",
       [&](const fs::path& a) { replace(a / "mission.json", "\"requireAmount\":3", "\"requireAmount\":-1"); },
       "mission.json: field 'listMission[0].requireAmount'"},
      {"a mission target of 0",
       [&](const fs::path& a) { replace(a / "mission.json", "\"requireAmount\":3", "\"requireAmount\":0"); },
       "mission.json: field 'listMission[0].requireAmount'"},
      {"a mission reward past 32 bits",
       [&](const fs::path& a) { replace(a / "mission.json", "\"gemReward\":5", "\"gemReward\":99999999999"); },
       "mission.json: field 'listMission[0].gemReward'"},
  };
  const std::string data = TempDir("broken_assets_data");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto assets = fs::path(TempDir("broken_assets"));
    fs::copy(GAME_SOURCE_ASSETS, assets, fs::copy_options::recursive);
    c.breakIt(assets);
    RunResult r = RunGame("--headless --frames 5 --data-dir " + data, "GAME_ASSETS_DIR=" + assets.string());
    EXPECT_EQ(r.code, 3) << r.output;
    EXPECT_NE(r.output.find(c.names), std::string::npos) << r.output;
    fs::remove_all(assets);
  }
  fs::remove_all(data);
}

// The default run plays matches like --match does: one that never loaded fails it.
TEST(BrokenAssets, AMatchThatDidNotLoadFailsAMatchRun) {
  engine::World::Get().Reset();  // no match was ever started
  app::Options defaultRun;
  app::Options matchRun;
  // A default choice is enough to mark the run as one that was asked to play a match.
  matchRun.match = match_runner::MatchChoice{};
  app::Options demo;
  demo.uiDemo = true;
  EXPECT_EQ(app::Shutdown(defaultRun), 0) << "the default run walks the road: its matches start from the lobby";
  EXPECT_EQ(app::Shutdown(matchRun), 1);
  EXPECT_EQ(app::Shutdown(demo), 0) << "the demo plays no match";
}

}  // namespace
