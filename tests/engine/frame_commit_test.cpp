/*
 * Checks that preference writes made during a frame stay out of the SQLite file until the frame
 * ends, then arrive together. Spender changes two keys in its update and reads the file mid-frame;
 * the test reads it again after StepFrame. The starting balance must be saved before the step, or
 * the mid-frame read would find no 100.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"

using namespace engine;

namespace {

// Reads through its own connection, so it sees only committed data. Gives -1 when the file, table
// or key is missing, and closes the handle even after a failed open because SQLite may still have
// allocated one.
int StoredInt(const std::string& db, const std::string& key) {
  sqlite3* h = nullptr;
  int out = -1;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT value FROM prefs WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW) out = sqlite3_column_int(st, 0);
      sqlite3_finalize(st);
    }
  }
  sqlite3_close(h);
  return out;
}

class Spender : public Component {
 public:
  void Update() override {
    PlayerPrefs::SetInt("gems", PlayerPrefs::GetInt("gems") - 10);
    PlayerPrefs::SetInt("skins", PlayerPrefs::GetInt("skins") + 1);
    seenInFrame = StoredInt(PlayerPrefs::Path(), "gems");
  }
  int seenInFrame = 0;
};

TEST(FrameCommit, AFramesWritesReachTheFileTogetherAtItsEnd) {
  auto dir = std::filesystem::temp_directory_path() / ("frame_commit_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
  World::Get().Reset();
  World::Get().SetClock(std::make_shared<ManualClock>());
  PlayerPrefs::SetInt("gems", 100);
  PlayerPrefs::Save();
  auto* s = GameObject::Create("spender")->AddComponent<Spender>();
  World::Get().StepFrame(0.02f);
  EXPECT_EQ(s->seenInFrame, 100) << "nothing is written in the middle of a frame";
  EXPECT_EQ(StoredInt(PlayerPrefs::Path(), "gems"), 90);
  EXPECT_EQ(StoredInt(PlayerPrefs::Path(), "skins"), 1);
  World::Get().Reset();
  PlayerPrefs::Close();
  std::filesystem::remove_all(dir);
}

}  // namespace
