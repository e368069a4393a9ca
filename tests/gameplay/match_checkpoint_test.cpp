/*
 * Checks that when a match ends its result is written into the main database file and doesn't stay
 * in the write-ahead log. Each round opens a store in its own temporary folder, plays to a win or
 * a loss, and reads the file directly through SQLite, past the PlayerPrefs layer.
 */
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "foundation/data/GameRes.h"
#include "match_fixture.h"

namespace {

// The store of one test in its own folder, closed (back to memory) however the test ends.
struct StoreInFolder {
  std::string dir;
  StoreInFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "match-store-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer with a unique ending and creates the folder.
    dir = mkdtemp(tmpl.data());
  }
  ~StoreInFolder() {
    // Closes the database before its folder is deleted.
    engine::PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
  }
  // What the database file alone holds, without its write-ahead log.
  std::string MainFileValue(const std::string& key) const {
    sqlite3* db = nullptr;
    std::string value = "<none>";
    if (sqlite3_open_v2(("file:" + dir + "/prefs.db?immutable=1").c_str(), &db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      }
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
  }
};

TEST_F(MatchTest, TheEndOfEveryMatchMovesItsResultOutOfTheLog) {
  for (bool win : {true, false}) {
    SCOPED_TRACE(win ? "won" : "lost");
    // Declared inside the loop, so the loss starts with an empty store and can't find the win's
    // values.
    StoreInFolder store;
    ASSERT_TRUE(engine::PlayerPrefs::Open(store.dir));
    ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 1));
    PutPlayerOnBed(0);
    gc->CheckEnd(win, 4);
    Step(2);
    if (win) {
      EXPECT_EQ(store.MainFileValue("game_res_lv_normal"), "2");
    } else {
      EXPECT_EQ(store.MainFileValue("the_first_lose"), "1");
    }
    gc->BackToMenu(false);
    Step(1);
  }
}

}  // namespace
