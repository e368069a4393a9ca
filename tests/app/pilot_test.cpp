/*
 * Plays whole matches from fixed seeds, twice each, and checks that the two reports agree apart
 * from timing, then that the report and the stored preferences show the expected ending.
 */
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/prefs/player_prefs.h"
#include "app/Simulation.h"
#include "gameplay/player/player_fixture.h"

namespace {

std::string Simulate(simulation::SimOptions request) {
  // Progress stored by an earlier run would otherwise carry into this one. What this run stores is
  // left in place for the caller to read.
  engine::PlayerPrefs::DeleteAll();
  std::ostringstream out;
  EXPECT_EQ(simulation::RunSimulation(request, out), 0);
  return out.str();
}

// Each seed's outcome is pinned, one of each, with what that ending stores.
TEST(Simulation, TheSameSeedPlaysTheSameMatch) {
  struct Case {
    int level;
    uint64_t seed;
    const char* outcome;
    const char* storedKey;
    int stored;
  };
  for (const Case& c : {Case{1, 11, "win", "game_res_lv_normal", 2}, Case{3, 1, "lose", "lose_count_3", 1}}) {
    SCOPED_TRACE(c.outcome);
    simulation::SimOptions request;
    request.level = c.level;
    request.seed = c.seed;
    const std::string a = Simulate(request);
    const std::string b = Simulate(request);
    EXPECT_EQ(simulation::WithoutWallTime(a), simulation::WithoutWallTime(b));
    // With exceptions off, malformed output parses to a discarded value, which the is_object check
    // turns into a failure that prints the text.
    const auto report = nlohmann::json::parse(a, nullptr, false);
    ASSERT_TRUE(report.is_object()) << a;
    EXPECT_EQ(report.value("mode", ""), "Survivor") << a;
    ASSERT_TRUE(report.contains("player_room"));
    EXPECT_NE(report["player_room"], -1) << "the pilot claims a room: " << a;
    EXPECT_EQ(a.find("time_cap"), std::string::npos) << a;
    EXPECT_EQ(report.value("outcome", ""), c.outcome) << a;
    EXPECT_EQ(engine::PlayerPrefs::GetInt(c.storedKey, 0), c.stored) << "what the ending stored";
    engine::PlayerPrefs::DeleteAll();
  }
}

TEST(Simulation, TheReportLeavesOutOnlyTheWallTimeWhenCompared) {
  // "b" stands before "a" because a key-sorting JSON object would swap them and fail the
  // comparison.
  const std::string j = "{\"b\": 1, \"wall_seconds\": 0.25, \"a\": [2], \"frames_per_second\": 900.0}";
  EXPECT_EQ(simulation::WithoutWallTime(j), "{\"b\":1,\"a\":[2]}") << "the rest keeps its order";
}

}  // namespace
