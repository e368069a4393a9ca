#pragma once
#include <string>

namespace engine {

// The engine's key-value preferences, over SQLite.
// Every set is visible to later reads at once; all sets of one frame are committed
// together by Commit(), which the frame loop calls at the end of every frame (and
// Save() at pause and quit), so a killed process loses at most the frame it was in.
// A read of the wrong type returns the default.
class PlayerPrefs {
 public:
  // Opens (or creates) the store in `folder` as "prefs.db". A file that cannot be
  // opened or is not a database is renamed aside with a warning and a fresh store
  // starts. Returns false only when no store at all could be opened (then the
  // preferences live in memory for the run). The values are the file's: anything set
  // in memory before Open is dropped.
  static bool Open(const std::string& folder);
  // Commits and closes. Safe to call when not open. Afterwards the preferences are
  // empty and in memory only, as before the first Open.
  static void Close();
  static bool IsOpen();
  static std::string Path();

  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Writes pending changes now.
  static void Save();
  // End-of-frame commit of the frame's changes in one transaction.
  static void Commit();
};

// Folder for the user's data: the override if set, else $GAME_DATA_DIR, else
// $XDG_DATA_HOME/<game>, else ~/.local/share/<game>.
std::string UserDataFolder(const std::string& gameName, const std::string& overrideDir = "");

}  // namespace engine
