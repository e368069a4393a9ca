/*
 * Runs the game on data folders that are locked, blocked or impossible to open, and checks what it
 * says, its exit code and what it leaves on disk. Most tests use RunGame; the notice test drives
 * the preferences and the world in this process and has to put that shared state back. Exit code 2
 * stands for a refused start, 4 for a run whose progress was not saved.
 */
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/prefs_notice.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/graphic.h"
#include "run_game.h"

namespace {

namespace fs = std::filesystem;

bool Has(const RunResult& r, const std::string& piece) { return r.output.find(piece) != std::string::npos; }

// Another program that holds the store in `dir` (created) until it is closed.
struct HeldStore {
  sqlite3* db = nullptr;
  explicit HeldStore(const std::string& dir) {
    fs::create_directories(dir);
    EXPECT_EQ(sqlite3_open((dir + "/prefs.db").c_str(), &db), SQLITE_OK);
    // The order matters: with EXCLUSIVE set before the writes, the lock taken for them is kept
    // after their transactions end, until the connection closes.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA locking_mode=EXCLUSIVE",
                            "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)",
                            "INSERT INTO prefs VALUES ('game_res_lv_normal', 'int', 7)"})
      EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  ~HeldStore() { sqlite3_close(db); }
};

TEST(DataFolder, ASecondGameOnTheSameFolderSaysSoAndExits) {
  const std::string dir = TempDir("lock");
  fs::create_directories(dir);
  int fd = open((dir + "/game.lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  // flock belongs to the open file description, so a game that opens the file for itself conflicts
  // with this one. LOCK_NB makes a lock held elsewhere fail at once instead of hanging the test.
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);  // the first game
  RunResult second = RunGame("--headless --frames 5 --data-dir " + dir);
  EXPECT_EQ(second.code, 2) << second.output;
  EXPECT_TRUE(Has(second, "already running")) << second.output;
  EXPECT_FALSE(fs::exists(dir + "/prefs.db")) << "the second game touches nothing";
  close(fd);
  // The lock file is still in the folder here. The held lock is what counts, not the file, so a
  // leftover one must not block the next start.
  RunResult after = RunGame("--headless --frames 5 --data-dir " + dir);
  EXPECT_EQ(after.code, 0) << after.output;
  fs::remove_all(dir);
}

TEST(DataFolder, AGameLockThatIsNoPlainFileStopsTheGameWithAMessage) {
  struct Case {
    const char* what;
    void (*make)(const std::string& lock);
  };
  const Case cases[] = {
      {"a directory", [](const std::string& lock) { fs::create_directory(lock); }},
      {"a fifo", [](const std::string& lock) { ASSERT_EQ(mkfifo(lock.c_str(), 0644), 0); }},
      {"a dangling link", [](const std::string& lock) { fs::create_symlink(lock + ".gone", lock); }},
      {"a link to a file", [](const std::string& lock) {
         { std::ofstream(lock + ".real") << ""; }
         // The target is a plain file, so a check that follows links would accept it. The refusal
         // expected below needs the link itself to be examined.
         fs::create_symlink(lock + ".real", lock);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = TempDir("lockkind");
    fs::create_directories(dir);
    c.make(dir + "/game.lock");
    RunResult r = RunGame("--headless --frames 5 --data-dir " + dir);
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_TRUE(Has(r, "game.lock is not a plain file")) << r.output;
    EXPECT_FALSE(fs::exists(dir + "/prefs.db")) << "the game touches nothing";
    fs::remove_all(dir);
  }
}

TEST(DataFolder, AnUnwritableLogSaysSoAndTheGameRunsOn) {
  const std::string dir = TempDir("unwritable_log");
  fs::create_directories(dir + "/game.log");  // no file can be opened there
  RunResult r = RunGame("--headless --frames 5 --data-dir " + dir);
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(Has(r, "log: cannot write " + dir + "/game.log")) << r.output;
  fs::remove_all(dir);
}

TEST(DataFolder, AHeadlessRunThatCouldNotSaveFailsAndKeepsTheFile) {
  const std::string dir = TempDir("locked_store");
  {
    HeldStore other(dir);  // for the whole run
    RunResult r = RunGame("--headless --frames 5 --data-dir " + dir);
    EXPECT_EQ(r.code, 4) << r.output;
    EXPECT_TRUE(Has(r, "stays where it is")) << r.output;
    EXPECT_TRUE(Has(r, "are lost")) << r.output;
  }
  // A store that is locked is not damaged: no file may have been set aside under a .corrupt- name.
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
  fs::remove_all(dir);
}

TEST(DataFolder, TheWindowTellsThePlayerWhenProgressCannotBeSaved) {
  const std::string dir = TempDir("notice");
  auto other = std::make_unique<HeldStore>(dir);
  engine::World::Get().Reset();
  // The watch goes in before the Open that fails, so that its trouble can reach the notice.
  app::WatchPreferences();
  app::ShowPreferencesNotice();
  EXPECT_EQ(engine::World::Get().FindByName("PrefsNotice"), nullptr) << "nothing to tell yet";
  engine::Log::SetStderr(false);
  EXPECT_FALSE(engine::PlayerPrefs::Open(dir));
  engine::Log::SetStderr(true);
  app::ShowPreferencesNotice();
  engine::GameObject* notice = engine::World::Get().FindByName("PrefsNotice");
  ASSERT_NE(notice, nullptr);
  engine::ui::Text* text = notice->GetComponentInChildren<engine::ui::Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text->text().find("cannot be saved"), std::string::npos) << text->text();
  // Handler, store and world are shared by the whole process, so they are put back for the tests
  // that follow. The other holder lets go before its folder is removed.
  engine::PlayerPrefs::SetTroubleHandler(nullptr);
  engine::PlayerPrefs::Close();
  engine::World::Get().Reset();
  other.reset();
  fs::remove_all(dir);
}

TEST(DataFolder, AFolderThatCannotBeExaminedRunsInMemory) {
  const std::string base = TempDir("unexaminable");
  fs::create_directories(base);
  fs::create_symlink(base + "/b", base + "/a");
  fs::create_symlink(base + "/a", base + "/b");
  // Two paths whose lookup fails with an error instead of finding nothing: a name of 300
  // characters is over the usual limit of 255, and a and b link to each other, so a/save never
  // resolves.
  const std::string cases[] = {base + "/" + std::string(300, 'x') + "/save", base + "/a/save"};
  for (const std::string& dir : cases) {
    RunResult r = RunGame("--headless --frames 5 --data-dir " + dir);
    EXPECT_EQ(r.code, 4) << "its progress is not saved, and the run says so\n" << r.output;
    EXPECT_TRUE(Has(r, "stay in memory")) << r.output;
    EXPECT_TRUE(Has(r, "stopped after 5 frames")) << r.output;
  }
  fs::remove_all(base);
}

TEST(DataFolder, BadMatchValuesSayWhatIsWrongAndListTheModes) {
  // 0 is read as a number and fails on the range, while -3 is refused as a number already, so
  // their messages differ.
  const std::pair<const char*, const char*> cases[] = {
      {"--simulate Nope:1", "unknown mode 'Nope'"},
      {"--simulate Survivor:0", "starts at 1"},
      {"--simulate PK:-3", "'-3' is not a whole number"},
      {"--match Survivor", "MODE:LEVEL"},
  };
  for (const auto& [args, why] : cases) {
    RunResult r = RunGame(args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_TRUE(Has(r, why)) << args << "\n" << r.output;
    EXPECT_TRUE(Has(r, "Survivor, PK and Challenge")) << args << "\n" << r.output;
    EXPECT_FALSE(Has(r, "unknown option")) << args << "\n" << r.output;
  }
}

}  // namespace
