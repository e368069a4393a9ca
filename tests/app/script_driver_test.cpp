// The --script driver as a test writer meets it: one line per step, a failing step
// named by file and line with exit code 1, a malformed script refused before it runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/run_game.h"

namespace {

struct ScriptRun {
  int code = -1;
  std::string out;
};

// Runs the text as a script in a fresh folder, which is removed afterwards with the game's data.
// The process id in its name keeps parallel test processes apart; calls that reuse a name must run
// one after another.
ScriptRun Script(const std::string& name, const std::string& text) {
  auto dir = std::filesystem::temp_directory_path() / ("game_script_" + name + "_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "s.script").string();
  // The unnamed stream closes at the end of this statement, so the text is written out before the
  // game opens the file.
  std::ofstream(file) << text;
  ScriptRun r;
  // The empty env replaces RunGame's default SDL settings, and false drops stderr, so out holds
  // stdout alone.
  r.out = RunGame("--headless --seed 1 --script " + file + " --data-dir " + (dir / "data").string(), r.code, "", false);
  std::filesystem::remove_all(dir);
  return r;
}

TEST(ScriptDriver, EveryStepPrintsALineAndAFinishedScriptExitsZero) {
  // The comment prints nothing, so seven lines make six steps. With a value, pref stores and
  // prints it; without one, it prints what is stored.
  ScriptRun r = Script("ok", "# a comment\nframes 3\nseconds 0.5\npref some_key 7\npref some_key\npref unset_key\nstate\n");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("frames 3\nseconds 0.5\nsome_key=7\nsome_key=7\nunset_key=\nstate: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("script: done"), std::string::npos);
}

TEST(ScriptDriver, ARemoteValueArrivesThroughTheStartUpFetchAndIsStored) {
  // The value of remote runs to the end of the line, spaces included. Waiting for the menu lets
  // the fetch finish before the values are read back under their tv_rc_ names.
  ScriptRun r = Script("remote", "remote level_show_ratting 4\nremote cf_note two words\nwait-for MainScreen 40\n"
                                 "pref tv_rc_level_show_ratting\npref tv_rc_cf_note\n");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("remote level_show_ratting=4\nremote cf_note=two words\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("tv_rc_level_show_ratting=4\ntv_rc_cf_note=two words\n"), std::string::npos) << r.out;
}

TEST(ScriptDriver, AFailingStepNamesItsFileAndLineAndExitsOne) {
  struct Case {
    const char* script;
    const char* says;
  };
  // Each expected text starts at the line number, counted from 1, because the path before it
  // changes with the process id.
  const Case cases[] = {
      {"frames 1\ntap nowhereBtn\nstate\n", ":2: tap nowhereBtn: nothing active is named nowhereBtn"},
      {"expect nowhereBtn\n", ":1: expect nowhereBtn: not there"},
      {"wait-for NoSuchScreen 0.5\n", ":1: NoSuchScreen did not show within 0.5 s"},
      // The splash covers the menu: the press would land on it.
      {"wait-for MainScreen 40\ntap fightBtn\n", ":2: tap fightBtn: the press at fightBtn lands on SplashManager"},
      {"screenshot x.png\n", ":1: screenshot needs the window"},
      // Remote values come with the start-up fetch; the menu opens after it.
      {"wait-for MainScreen 40\nremote level_show_ratting 4\n", ":2: remote level_show_ratting: must come before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ScriptRun r = Script("fail", c.script);
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("script: done"), std::string::npos);
  }
}

TEST(ScriptDriver, AMalformedScriptIsRefusedBeforeTheGameRuns) {
  // An unknown step, a missing count, a name too many and a remote without its value. Code 2 tells
  // these from a step that fails while running, which gives 1.
  for (const char* text : {"jump 3\n", "frames\n", "tap a b\n", "remote level_show_ratting\n"}) {
    SCOPED_TRACE(text);
    ScriptRun r = Script("bad", text);
    EXPECT_EQ(r.code, 2);
  }
}

TEST(ScriptDriver, CountsAndTimesOutOfRangeAndEmptyNamesAreRefusedBeforeTheGameRuns) {
  for (const char* text : {"frames 1e30\n", "frames inf\n", "frames nan\n", "frames 100000001\n",
                           "seconds 1e300\n", "seconds -1\n", "wait-for MainScreen 1e30\n",
                           "wait-for MainScreen inf\n", "downloads 1e300\n", "wait-for !\n", "wait-for a||b\n"}) {
    SCOPED_TRACE(text);
    ScriptRun r = Script("range", text);
    EXPECT_EQ(r.code, 2) << r.out;
  }
  // Small valid values still pass. The leading ! waits for absence, which holds here because
  // nothing called Nothing is showing.
  ScriptRun edge = Script("edge", "frames 3\nseconds 0.1\nwait-for !Nothing 1\n");
  EXPECT_EQ(edge.code, 0) << edge.out;
}

TEST(ScriptDriver, ADirectoryGivenAsTheScriptIsAnError) {
  auto dir = std::filesystem::temp_directory_path() / ("game_script_dir_" + std::to_string(getpid()));
  // A folder takes the script's place, so the path exists but is no file.
  std::filesystem::create_directories(dir / "s.script");
  int code = -1;
  // Unlike Script, this call merges stderr into the output, so the message is found on either
  // stream.
  const std::string out = RunGame("--headless --script " + (dir / "s.script").string() + " --data-dir " +
                                      (dir / "data").string(),
                                  code, "", true);
  EXPECT_EQ(code, 2) << out;
  EXPECT_NE(out.find("is a directory"), std::string::npos) << out;
  std::filesystem::remove_all(dir);
}

}  // namespace
