#include <gtest/gtest.h>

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
  struct Case {
    const char* what;
    std::function<void(const fs::path& assets)> breakIt;
    const char* names;
  };
  auto replace = [](const fs::path& file, const std::string& from, const std::string& to) {
    std::string text;
    {
      std::ifstream in(file);
      text.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(file) << text;
  };
  const Case cases[] = {
      {"a missing map", [](const fs::path& a) { fs::remove(a / "maps/map_03.json"); }, "maps/map_03: asset file is missing"},
      {"a number no double holds", [&](const fs::path& a) { replace(a / "maps/map_04.json", "-50", "1e999"); },
       "maps/map_04: broken JSON"},
      {"a coordinate no float holds", [&](const fs::path& a) { replace(a / "maps/map_05.json", "-50", "1e308"); },
       "maps/map_05: field 'rooms[0].tiles[0].x'"},
      {"an absurd boss", [&](const fs::path& a) { replace(a / "data/boss_levels.json", "1800", "1e308"); },
       "data/boss_levels: field 'listBossLevelStat[0].maxHealth'"},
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
  matchRun.match = match_runner::MatchChoice{};
  app::Options demo;
  demo.uiDemo = true;
  EXPECT_EQ(app::Shutdown(defaultRun), 0) << "the default run walks the road: its matches start from the lobby";
  EXPECT_EQ(app::Shutdown(matchRun), 1);
  EXPECT_EQ(app::Shutdown(demo), 0) << "the demo plays no match";
}

}  // namespace
