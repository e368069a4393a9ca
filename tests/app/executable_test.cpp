/*
 * Tests the built game from the outside, through its flags, environment, exit codes, output and
 * the files it leaves in its data folder. The runs go through RunGame, mostly with a data folder
 * of their own, and the results are then read back from the output or from analytics.jsonl.
 * AnalyticsLines parses that log and First picks an event out of it, so the later tests can
 * compare the log with the printed report.
 */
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
  // The script's steps, from the driver's own table.
  for (const char* step : {"\n  frames N\n", "\n  wait-for NAME|A|B|!NAME [SECONDS]\n", "\n  layout [NAME]\n"})
    EXPECT_NE(r.output.find(step), std::string::npos) << step;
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
  // The exit code alone would not show that the match began; the logged level_start does.
  std::ifstream in(std::filesystem::path(dir) / "analytics.jsonl");
  std::string lines((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(lines.find("\"level_start\""), std::string::npos) << lines;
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
  // 7 is the length of "price" with its two quotes. The key is renamed and the JSON stays well
  // formed, so the start has to stop on the missing field and not on the parse.
  text.replace(at, 7, "\"prize\"");
  std::ofstream(items) << text;
  RunResult r = RunGame("--headless --frames 5 --data-dir " + TempDir("broken"), "GAME_ASSETS_DIR=" + assets.string());
  EXPECT_EQ(r.code, 3) << r.output;
  EXPECT_NE(r.output.find("price"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("data/items"), std::string::npos) << r.output;
  std::filesystem::remove_all(assets);
}

nlohmann::ordered_json WithoutWall(const std::string& text) {
  // Without exceptions, text that is no JSON gives a discarded value, which equals no report, so
  // the comparison fails instead of the test crashing. The object check is needed because erase
  // throws on other kinds.
  auto json = nlohmann::ordered_json::parse(text, nullptr, false);
  if (json.is_object()) json.erase("wall_seconds");
  return json;
}

TEST(Executable, SimulationPrintsOneReproducibleReportAndStoresTheEnding) {
  // Two folders, so that the second run cannot start from preferences the first one stored. Only
  // mode, level and seed are shared, and they must be enough to repeat the match.
  std::string a = TempDir("sim_a"), b = TempDir("sim_b");
  RunResult first = RunGame("--simulate Survivor:1 --seed 3 --data-dir " + a);
  RunResult second = RunGame("--simulate Survivor:1 --seed 3 --data-dir " + b);
  ASSERT_EQ(first.code, 0) << first.output;
  ASSERT_EQ(second.code, 0) << second.output;
  auto report = nlohmann::ordered_json::parse(first.output, nullptr, false);
  ASSERT_FALSE(report.is_discarded()) << "standard output is the report alone:\n" << first.output;
  // The fields, in the order the report has always given them.
  std::vector<std::string> fields;
  // ordered_json keeps the keys as printed. Plain json would sort them by name, and the order
  // could not be checked.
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
  // In turn: a value left out, one that is no number, a negative seed, an unknown flag, an unknown
  // mode and a level that is no number.
  for (const char* args : {"--frames", "--frames x", "--seed -1", "--bogus", "--match Nowhere:1", "--match Survivor:x"}) {
    RunResult r = RunGame(args);
    EXPECT_EQ(r.code, 2) << args << "\n" << r.output;
  }
}

}  // namespace

namespace {

// A log that cannot be opened gives an empty list, which First then answers with null. A line that
// does not parse is reported and left out, and the reading goes on.
std::vector<nlohmann::json> AnalyticsLines(const std::string& dir) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(std::filesystem::path(dir) / "analytics.jsonl");
  for (std::string l; std::getline(in, l);) {
    auto j = nlohmann::json::parse(l, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << "one JSON object a line: " << l;
    if (!j.is_discarded()) lines.push_back(std::move(j));
  }
  return lines;
}

// The pointer leads into the caller's vector, so it holds only while that vector lives and does
// not grow. The lines must be JSON objects, as value() throws on other kinds.
const nlohmann::json* First(const std::vector<nlohmann::json>& lines, const std::string& service, const std::string& name) {
  for (const auto& l : lines)
    if (l.value("service", "") == service && l.value("type", "") == "event" && l.value("name", "") == name) return &l;
  return nullptr;
}

}  // namespace

TEST(Executable, ASimulatedMatchLeavesItsAnalyticsBesideThePreferences) {
  std::string dir = TempDir("sim_analytics");
  RunResult r = RunGame("--simulate Survivor:1 --seed 3 --data-dir " + dir);
  ASSERT_EQ(r.code, 0) << r.output;
  auto report = nlohmann::json::parse(r.output, nullptr, false);
  ASSERT_FALSE(report.is_discarded());
  auto lines = AnalyticsLines(dir);
  const auto* session = First(lines, "analytics", "app_sesion_start");
  ASSERT_NE(session, nullptr);
  // Parameters are logged as text, so the count is "1" and not 1, and level 1 appears below as
  // "001".
  EXPECT_EQ((*session)["params"]["count"], "1");
  for (const char* service : {"analytics", "attribution"}) {
    SCOPED_TRACE(service);
    const auto* start = First(lines, service, "level_start");
    const auto* end = First(lines, service, "level_end");
    ASSERT_TRUE(start && end);
    EXPECT_EQ((*start)["params"]["level_id"], "001");
    EXPECT_EQ((*start)["params"]["game_mode"], "mode_survivor");
    // Ties the log to the report of the same run, so the test holds whether the match is won or
    // lost.
    EXPECT_EQ((*end)["params"]["status"], report["outcome"]);
    EXPECT_TRUE((*end)["params"].contains("duration"));
  }
  const std::string placement = report["outcome"] == "win" ? "level_win" : "level_lose";
  const auto* inters = First(lines, "analytics", "ad_inters_show");
  ASSERT_NE(inters, nullptr) << "the match's interstitial";
  EXPECT_EQ((*inters)["params"]["ad_placement"], placement);
  ASSERT_NE(First(lines, "analytics", "ad_inters_show_completed"), nullptr);
  std::filesystem::remove_all(dir);
}

TEST(Executable, TheRemoteConfigurationComesFromTheUrlInTheEnvironment) {
  std::string dir = TempDir("remote_url");
  std::filesystem::create_directories(dir);
  auto doc = std::filesystem::path(dir) / "remote.json";
  // One key in the document, hence the count of 1 expected in the fetch record.
  std::ofstream(doc) << R"({"cf_show_ads_ingame": "0"})";
  RunResult r = RunGame("--headless --frames 60 --data-dir " + dir, "GAME_REMOTE_CONFIG_URL=file://" + doc.string());
  ASSERT_EQ(r.code, 0) << r.output;
  // Stays false when no fetch was logged. With several, the last one decides, as each overwrites
  // the result.
  bool stored = false;
  for (const auto& l : AnalyticsLines(dir))
    if (l.value("type", "") == "remote_config_fetch") stored = l["status"] == "Success" && l["keys"] == 1;
  EXPECT_TRUE(stored);
  std::filesystem::remove_all(dir);
}

// The loader's own account (LD_DEBUG=files) of what a player's usual headless start
// maps: neither the window's libraries nor the HTTP client's (until a fetch asks for
// it) nor libcrypto (a first start makes the player's id with it), in two seconds of play.
TEST(Executable, AHeadlessStartLoadsTheHttpAndDigestLibrariesOnlyWhenNeeded) {
  std::string dir = TempDir("lazy_libs");
  std::filesystem::create_directories(dir);
  auto doc = std::filesystem::path(dir) / "remote.json";
  std::ofstream(doc) << R"({"cf_show_ads_ingame": "0"})";
  // This run makes the player's id in the folder that the two runs below share, so those are no
  // longer first starts.
  RunResult first = RunGame("--headless --frames 1 --data-dir " + dir, "LD_DEBUG=files");
  ASSERT_EQ(first.code, 0) << first.output;
  // Guards the checks for absence: without the loader's lines in the output, they would pass while
  // proving nothing.
  EXPECT_NE(first.output.find("file=libstdc++"), std::string::npos) << "the loader's account is missing";
  EXPECT_EQ(first.output.find("file=libcrypto"), std::string::npos) << "the first start's id needs no libcrypto";
  struct Case {
    const char* name;
    std::string env;
    bool curl;
  };
  // The document exists in both cases; only the variable differs, so a library that appears in the
  // second case alone comes from the fetch.
  for (const Case& c : {Case{"no url", "LD_DEBUG=files", false},
                        Case{"url", "LD_DEBUG=files GAME_REMOTE_CONFIG_URL=file://" + doc.string(), true}}) {
    SCOPED_TRACE(c.name);
    RunResult r = RunGame("--headless --frames 60 --data-dir " + dir, c.env);  // past the fetch
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("file=libstdc++"), std::string::npos) << "the loader's account is missing";
    EXPECT_EQ(r.output.find("file=libSDL2"), std::string::npos);
    // Compared both ways: libcurl must be missing without the address and present with it.
    EXPECT_EQ(r.output.find("file=libcurl") != std::string::npos, c.curl);
    EXPECT_EQ(r.output.find("file=libcrypto") != std::string::npos, c.curl) << "under the HTTP client only";
  }
  std::filesystem::remove_all(dir);
}
