#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/prefs/player_prefs.h"
#include "app/Simulation.h"

namespace {

using GameMode = GameEnum::GameMode;
using nlohmann::json;

struct SimCase {
  GameMode mode;
  int seed;  // also the level, so each seed meets another row and map
};

// GoogleTest finds this by argument-dependent lookup and shows a failing case as mode:seed rather
// than as raw bytes.
void PrintTo(const SimCase& c, std::ostream* os) { *os << EnumName(c.mode) << ":" << c.seed; }

// A nonzero result is recorded as a failure but the text is still returned, so callers check that
// it parses before reading it.
std::string Simulate(const simulation::SimOptions& request) {
  engine::PlayerPrefs::DeleteAll();
  std::ostringstream out;
  EXPECT_EQ(simulation::RunSimulation(request, out), 0);
  return out.str();
}

// The pointer leads into report, which must outlive it; it is null when no character has the name.
const json* CharacterNamed(const json& report, const std::string& name) {
  for (const json& c : report["characters"])
    if (c["name"] == name) return &c;
  return nullptr;
}

// What the rooms and the characters say of each other and of the match's totals.
void CheckRoomsAndCharacters(const json& r) {
  // Const operator[] on a missing key is undefined in nlohmann::json, so the keys are checked
  // first. A failed ASSERT here leaves only this function, not the test that called it.
  ASSERT_TRUE(r.contains("rooms") && r["rooms"].is_array()) << r;
  ASSERT_TRUE(r.contains("characters") && r["characters"].is_array()) << r;
  const json& rooms = r["rooms"];
  const json& chars = r["characters"];
  ASSERT_FALSE(rooms.empty());
  ASSERT_FALSE(chars.empty());
  const bool pk = r["mode"] == "PKMode";

  int players = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    const json& c = chars[i];
    players += c["player"].get<bool>();
    // Only PKMode has a rival, and it is the character at index 2.
    EXPECT_EQ(c["rival"].get<bool>(), pk && i == 2) << c;
    const int room = c["room"];
    // A negative room means none. A character in room 3 must be the one that rooms[3] names as its
    // owner; the room loop below checks the same link from the other side.
    if (room >= 0) {
      ASSERT_LT(room, static_cast<int>(rooms.size())) << c;
      EXPECT_EQ(rooms[static_cast<size_t>(room)]["claimed_by"], c["name"]) << c;
    }
    const std::string outcome = c["outcome"];
    if (outcome == "no_room" || outcome == "not_playing") { EXPECT_LT(room, 0) << c; }
    if (outcome == "alive" || outcome == "dead") { EXPECT_GE(room, 0) << c; }
    // A boss reaches a character in its room only through the broken door.
    if (outcome == "killed_by_boss" && room >= 0) {
      EXPECT_TRUE(rooms[static_cast<size_t>(room)]["door"]["broken"].get<bool>()) << c;
    }
    // In PKMode everyone but the player and the rival sits out; in the other modes nobody does.
    if (pk && i != 2 && !c["player"].get<bool>()) { EXPECT_EQ(outcome, "not_playing") << c; }
    if (!pk) { EXPECT_NE(outcome, "not_playing") << c; }
  }
  ASSERT_EQ(players, 1);
  const json& player = chars.back();
  ASSERT_TRUE(player["player"].get<bool>()) << "the player is the last character";
  EXPECT_EQ(player["room"], r["player_room"]);

  int playerRooms = 0;
  for (size_t i = 0; i < rooms.size(); ++i) {
    const json& room = rooms[i];
    EXPECT_EQ(room["index"], i);
    if (room["claimed_by"].is_null()) {
      EXPECT_FALSE(room["player"].get<bool>()) << room;
    } else {
      // The owner must point back at this same room, so one character cannot own two.
      const json* owner = CharacterNamed(r, room["claimed_by"]);
      ASSERT_NE(owner, nullptr) << room;
      EXPECT_EQ((*owner)["room"], i) << room;
      EXPECT_EQ((*owner)["player"], room["player"]) << room;
    }
    if (room["player"].get<bool>()) {
      ++playerRooms;
      EXPECT_EQ(r["player_room"], i);
      // The pilot's purchases, less what the bosses destroyed; the bed pays for a
      // first gun long before a boss gets through.
      EXPECT_GT(r["items_built"].get<int>(), 0);
      // One item is the bed, which was not bought: four items left in the room need at least three
      // purchases.
      EXPECT_LE(static_cast<int>(room["items"].size()) - 1, r["items_built"].get<int>()) << room;
    }
    const json& door = room["door"];
    ASSERT_TRUE(door.is_object()) << "every room of the maps has a door: " << room;
    EXPECT_GE(door["level"].get<int>(), 1) << room;
    EXPECT_GE(door["hp"].get<int>(), 0) << room;
    EXPECT_LE(door["hp"], door["max_hp"]) << room;
    if (door["broken"].get<bool>()) { EXPECT_EQ(door["hp"], 0) << room; }
    int beds = 0;
    for (const json& item : room["items"]) {
      EXPECT_NE(item["kind"], "Door") << room;
      EXPECT_GE(item["level"].get<int>(), 1) << room;
      beds += item["kind"] == "Computer";
    }
    EXPECT_EQ(beds, 1) << "the bed stands whatever happens to the room: " << room;
  }
  EXPECT_EQ(playerRooms, r["player_room"] == -1 ? 0 : 1);

  const std::string reason = r["reason"];
  // The reason the match ended must agree with the fate of the character it concerns.
  if (reason == "player_killed") { EXPECT_EQ(player["outcome"], "killed_by_boss"); }
  if (reason == "no_room") { EXPECT_EQ(player["outcome"], "no_room"); }
  if (reason == "rival_killed") { EXPECT_EQ(chars[2]["outcome"], "killed_by_boss"); }
  if (r["outcome"] == "win") { EXPECT_EQ(player["outcome"], "alive"); }
}

class SimulatedMatch : public ::testing::TestWithParam<SimCase> {
 protected:
  void TearDown() override { engine::PlayerPrefs::DeleteAll(); }
};

TEST_P(SimulatedMatch, EndsWithAnOutcomeAndReplaysTheSameFromItsSeed) {
  simulation::SimOptions request;
  request.mode = GetParam().mode;
  request.level = GetParam().seed;
  request.seed = static_cast<uint64_t>(GetParam().seed);
  const std::string first = Simulate(request);
  const std::string second = Simulate(request);
  EXPECT_EQ(simulation::WithoutWallTime(first), simulation::WithoutWallTime(second));

  const json report = json::parse(first, nullptr, false);
  ASSERT_FALSE(report.is_discarded()) << first;
  const std::string outcome = report.value("outcome", "");
  EXPECT_TRUE(outcome == "win" || outcome == "lose") << first;
  // Every mode ends by itself: a Survivor match by its clock at the latest, the others
  // by a boss or the player.
  EXPECT_NE(report.value("reason", ""), "time_cap") << first;

  // Leaving out the wall time keeps the rest of the report whole.
  json stripped = json::parse(simulation::WithoutWallTime(first), nullptr, false);
  ASSERT_FALSE(stripped.is_discarded()) << simulation::WithoutWallTime(first);
  // Both sides are parsed objects whose keys are kept sorted, so this compares content and not
  // field order.
  json expected = report;
  expected.erase("wall_seconds");
  EXPECT_EQ(stripped, expected);

  CheckRoomsAndCharacters(report);
}

// Three modes by ten seeds give 30 cases.
std::vector<SimCase> Cases() {
  std::vector<SimCase> cases;
  for (GameMode mode : {GameMode::Survivor, GameMode::PKMode, GameMode::Challenge})
    for (int seed = 1; seed <= 10; ++seed) cases.push_back({mode, seed});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Modes, SimulatedMatch, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SimCase>& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, and each must be unique, so mode and seed are joined by _seed.
                           return EnumName(info.param.mode) + "_seed" + std::to_string(info.param.seed);
                         });

}  // namespace

namespace {

// The bosses cast their kinds' skills at the player's room, and the game stays
// winnable and losable: across seeds of one hard night some matches are won and some lost.
TEST(SimulatedBossSkills, BossesCastAndMatchesEndBothWays) {
  engine::Audio::UseRecorder();
  int wins = 0, losses = 0, casts = 0, energy = 0;
  // Seeds 1 to 10 of night 10: the pilot's generator pays in seed 9.
  for (int seed = 1; seed <= 10; ++seed) {
    engine::Audio::Recorder()->Clear();
    simulation::SimOptions request;
    request.mode = GameMode::Survivor;
    request.level = 10;
    request.seed = static_cast<uint64_t>(seed);
    const json report = json::parse(Simulate(request), nullptr, false);
    ASSERT_FALSE(report.is_discarded());
    (report.value("outcome", "") == "win" ? wins : losses) += 1;
    casts += engine::Audio::Recorder()->CountOneShots("enemy_voice_skill");
    energy += report.value("energy_earned", 0) > 0;
  }
  engine::PlayerPrefs::DeleteAll();
  EXPECT_GT(casts, 0);
  EXPECT_GT(wins, 0);
  EXPECT_GT(losses, 0);
  EXPECT_GT(energy, 0) << "the pilot's generator pays energy in some of them";
}

}  // namespace
