#include <sstream>

#include "engine/prefs/player_prefs.h"
#include "app/Simulation.h"
#include "gameplay/player/player_fixture.h"

namespace {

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
  EXPECT_NE(a.find("\"mode\": \"Survivor\""), std::string::npos) << a;
  EXPECT_NE(a.find("\"player_room\": "), std::string::npos);
  EXPECT_EQ(a.find("\"player_room\": -1"), std::string::npos) << "the pilot claims a room: " << a;
  EXPECT_EQ(a.find("time_cap"), std::string::npos) << a;
  // What the ending stored for level 1.
  if (a.find("\"outcome\": \"win\"") != std::string::npos) {
    EXPECT_EQ(engine::PlayerPrefs::GetInt("game_res_lv_normal", 0), 2);
  } else {
    EXPECT_EQ(engine::PlayerPrefs::GetInt("lose_count_1", 0), 1);
  }
  engine::PlayerPrefs::DeleteAll();
}

TEST(Simulation, TheReportLeavesOutOnlyTheWallTimeWhenCompared) {
  const std::string j = "{\"a\": 1, \"wall_seconds\": 0.25, \"frames_per_second\": 900.0}";
  EXPECT_EQ(simulation::WithoutWallTime(j), "{\"a\": 1}");
}

}  // namespace
