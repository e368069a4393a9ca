/*
 * Plays one Survivor match twice from the same seed and compares the two JSON reports without
 * their timing fields, then checks the first report and the preferences the ending stored. A
 * second test pins down which fields that comparison drops.
 */
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/prefs/player_prefs.h"
#include "app/Simulation.h"
#include "gameplay/player/player_fixture.h"

namespace {

// Preferences outlive a run, so they are wiped first: the result stored by one match would
// otherwise be the starting state of the next.
std::string Simulate(simulation::SimOptions request) {
  engine::PlayerPrefs::DeleteAll();
  std::ostringstream out;
  EXPECT_EQ(simulation::RunSimulation(request, out), 0);
  return out.str();
}

TEST(Simulation, TheSameSeedPlaysTheSameMatch) {
  simulation::SimOptions request;
  request.level = 1;
  request.seed = 11;
  const std::string a = Simulate(request);
  const std::string b = Simulate(request);
  EXPECT_EQ(simulation::WithoutWallTime(a), simulation::WithoutWallTime(b));
  // With exceptions off, bad JSON gives a discarded value, which the is_object check below turns
  // into a failure.
  const auto report = nlohmann::json::parse(a, nullptr, false);
  ASSERT_TRUE(report.is_object()) << a;
  EXPECT_EQ(report.value("mode", ""), "Survivor") << a;
  ASSERT_TRUE(report.contains("player_room"));
  EXPECT_NE(report["player_room"], -1) << "the pilot claims a room: " << a;
  EXPECT_EQ(a.find("time_cap"), std::string::npos) << a;
  // What the ending stored for level 1.
  if (report.value("outcome", "") == "win") {
    EXPECT_EQ(engine::PlayerPrefs::GetInt("game_res_lv_normal", 0), 2);
  } else {
    EXPECT_EQ(engine::PlayerPrefs::GetInt("lose_count_1", 0), 1);
  }
  engine::PlayerPrefs::DeleteAll();
}

TEST(Simulation, TheReportLeavesOutOnlyTheWallTimeWhenCompared) {
  const std::string j = "{\"b\": 1, \"wall_seconds\": 0.25, \"a\": [2], \"frames_per_second\": 900.0}";
  EXPECT_EQ(simulation::WithoutWallTime(j), "{\"b\":1,\"a\":[2]}") << "the rest keeps its order";
}

}  // namespace
