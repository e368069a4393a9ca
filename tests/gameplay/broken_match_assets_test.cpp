/*
 * Checks that registering the match's templates from a damaged asset folder fails with an error
 * that names the file and the field. The fixture points the resource root at a temporary copy,
 * Edit rewrites one JSON file there, Register gathers the logged errors and Names searches them.
 * Each case starts from a fresh copy, so damage from one case can't explain the errors of the
 * next. The root and the registered templates outlive a test, so TearDown has to put both back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "gameplay/match/MatchAssets.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// A copy of the assets that a test breaks, and the errors of registering the match's
// templates from it.
class BrokenMatchAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    original = engine::Resources::Root();
    // The process id keeps two test processes running at once from deleting each other's copy.
    dir = fs::temp_directory_path() / ("broken_match_assets_" + std::to_string(::getpid()));
    FreshCopy();
    engine::Resources::SetRoot(dir.string());
  }
  void TearDown() override {
    // The root goes back before the registration, which would otherwise read the copy a test has
    // just broken.
    engine::Resources::SetRoot(original);
    match_assets::RegisterTemplates();  // the good templates back for later tests
    fs::remove_all(dir);
  }
  void FreshCopy() {
    // A recursive copy without an overwrite option fails on files that already exist, so the old
    // tree goes first. This also undoes edits and brings back removed files.
    fs::remove_all(dir);
    fs::copy(original, dir, fs::copy_options::recursive);
  }
  // The file is given relative to the asset root and without its extension: "maps/map_03" opens
  // maps/map_03.json in the copy.
  void Edit(const std::string& file, const std::function<void(json&)>& change) {
    fs::path p = dir / (file + ".json");
    json j = json::parse(std::ifstream(p));
    change(j);
    // The stream is a temporary, closed at the end of this statement, so a registration that
    // follows reads the whole file.
    std::ofstream(p) << j.dump(1);
  }
  // Every error line of one registration; empty when it went well.
  std::vector<std::string> Register(bool* ok = nullptr) {
    std::vector<std::string> errors;
    engine::Log::SetStderr(false);
    auto sink = engine::Log::Listen([&](engine::LogLevel l, std::string_view m) {
      if (l >= engine::LogLevel::Error) errors.emplace_back(m);
    });
    bool result = match_assets::RegisterTemplates();
    // The listener holds a reference to the local vector, so it must be gone before this method
    // returns.
    sink.Disconnect();
    engine::Log::SetStderr(true);
    if (ok) *ok = result;
    return errors;
  }
  // A substring is enough, so a case can leave out what it doesn't know, such as the row index
  // after "field 'items[".
  static bool Names(const std::vector<std::string>& errors, const std::string& piece) {
    for (const std::string& e : errors)
      if (e.find(piece) != std::string::npos) return true;
    return false;
  }

  // The good root, saved before the switch. FreshCopy keeps reading from it while the current root
  // is the copy.
  std::string original;
  fs::path dir;
};

// The control for the tests below: if an untouched copy gave errors, an error after an edit would
// prove nothing.
TEST_F(BrokenMatchAssetsTest, TheCopyRegistersCleanly) {
  bool ok = false;
  EXPECT_EQ(Register(&ok), std::vector<std::string>{});
  EXPECT_TRUE(ok);
  ASSERT_EQ(match_assets::MapAddresses().size(), 11u);
  EXPECT_EQ(match_assets::MapAddresses()[4], "Map_04");
}

struct Case {
  const char* file;
  std::function<void(json&)> change;
  const char* names;  // the error holds this: file and field
};

TEST_F(BrokenMatchAssetsTest, ABrokenFileStopsTheMatchWithItsFileAndField) {
  // Returns a reference into the document, so an assignment through it changes the file that Edit
  // writes. An unknown name throws, which fails the test instead of leaving the file unbroken.
  auto itemRow = [](json& j, const std::string& name) -> json& {
    for (json& row : j["items"])
      if (row["name"] == name) return row;
    throw std::runtime_error("no row " + name);
  };
  // The rows mix wrong types, wrong lengths, missing parts and numbers out of range. 1e308 is a
  // valid double too large for a float, while -1e6 and 1e30 fit in one and must be refused all the
  // same. Indexes in the expected text count from zero and follow the edited path.
  const Case cases[] = {
      {"maps/map_03", [](json& j) { j["rooms"][0]["tiles"][2]["x"] = 1e308; }, "maps/map_03: field 'rooms[0].tiles[2].x'"},
      {"maps/map_03", [](json& j) { j["rooms"][1]["tiles"][0]["y"] = "57"; }, "maps/map_03: field 'rooms[1].tiles[0].y'"},
      {"maps/map_04", [](json& j) { j["pointSpawnBoss"][0] = {-56}; }, "maps/map_04: field 'pointSpawnBoss[0]'"},
      {"maps/map_04", [](json& j) { j["pointHealBoss"][0][1] = "fifty"; }, "maps/map_04: field 'pointHealBoss[0][1]'"},
      {"maps/map_05", [](json& j) { j["walkable"][0][2] = "3"; }, "maps/map_05: field 'walkable[0][2]'"},
      {"maps/map_05", [](json& j) { j["walkable"][1] = {1, 2, 3}; }, "maps/map_05: field 'walkable[1]'"},
      {"maps/map_05", [](json& j) { j["walkable"] = json::array(); }, "maps/map_05: field 'walkable'"},
      {"maps/map_05", [](json& j) { j.erase("walkable"); }, "maps/map_05: field 'walkable'"},
      {"maps/map_06", [](json& j) { j["walls"][0][0] = -1e6; }, "maps/map_06: field 'walls[0][0]'"},
      {"maps/map_06", [](json& j) { j["tut"] = {1e30, 50}; }, "maps/map_06: field 'tut[0]'"},
      {"maps/map_07", [](json& j) { j["name"] = "Map_08"; }, "maps/map_07: field 'name'"},
      {"maps/map_07", [](json& j) { j["rooms"][0]["homeBorder"] = 40; }, "maps/map_07: field 'rooms[0].homeBorder'"},
      {"items/items", [&](json& j) { j["items"].erase(j["items"].begin()); }, "items/items: field 'items' has no template"},
      {"items/items", [&](json& j) { itemRow(j, "Gun")["class"] = "Canon"; }, "field 'items["},
      {"items/items", [&](json& j) { itemRow(j, "Gun")["price"] = 1e308; }, "items/items: field 'items["},
      {"anim/boss_3", [](json& j) {
         for (json& a : j["animations"])
           if (a["name"] == "attack") a.erase("events");
       }, "anim/boss_3: field 'animations' clip 'attack' has no 'hit' event"},
      {"anim/boss_2", [](json& j) { j["animations"].erase(0); }, "anim/boss_2: field 'animations' has no clip 'idle'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    FreshCopy();
    Edit(c.file, c.change);
    // Starts as the opposite of the expected result, so the check below passes only if Register
    // has written false.
    bool ok = true;
    auto errors = Register(&ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(Names(errors, c.names)) << (errors.empty() ? "(no error)" : errors[0]);
  }
}

TEST_F(BrokenMatchAssetsTest, AMissingFileIsNamedAndTheMapsKeepTheirIds) {
  const std::pair<const char*, const char*> cases[] = {
      {"maps/map_03.json", "maps/map_03: asset file is missing"},
      {"maps/map_10.json", "maps/map_10: asset file is missing"},
      {"anim/boss_5.json", "anim/boss_5: asset file is missing"},
      {"items/items.json", "items/items: asset file is missing"},
  };
  for (const auto& [file, names] : cases) {
    SCOPED_TRACE(file);
    FreshCopy();
    fs::remove(dir / file);
    bool ok = true;
    auto errors = Register(&ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(Names(errors, names)) << (errors.empty() ? "(no error)" : errors[0]);
    // No map moves to another's place: level rows address maps by index.
    ASSERT_EQ(match_assets::MapAddresses().size(), 11u);
    // With map_03 missing, entry 3 must still read "Map_03"; a list that dropped it would have
    // "Map_04" there.
    for (size_t i = 0; i < 11; ++i) EXPECT_EQ(match_assets::MapAddresses()[i], fmt::format("Map_{:02d}", i));
  }
}

}  // namespace
