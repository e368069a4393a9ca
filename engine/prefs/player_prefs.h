#pragma once
#include <functional>
#include <string>

namespace engine {

// The engine's key-value preferences, over SQLite.
// Every set is visible to later reads at once; all sets of one frame are committed
// together by Commit(), which the frame loop calls at the end of every frame, so a
// killed process loses at most the frame it was in. A commit goes to the write-ahead
// log without a sync; Save() (at pause, at a match's end) also moves the log into the
// file with a sync, so what was saved survives a power loss too. Close() commits
// (waiting a little for a store held by another program)
// without that sync (unless the log has grown long): a power loss soon after a quit
// may take back what changed since the last Save, never more, and the store stays
// whole.
// A read of the wrong type returns the default.
//
// A session that started while the store could not be read (another program held it)
// plays from defaults; when the store comes back, each key it changed that the store
// also holds follows the installed rule.
enum class PrefsMerge {
  KeepStored,  // the stored value stays; the session's change is dropped and reported
  KeepLarger,  // a counter that only grows: the larger of the two ints stays
};
class PrefsMergeRule {
 public:
  virtual ~PrefsMergeRule() = default;
  virtual PrefsMerge RuleFor(const std::string& key) const = 0;
};

class PlayerPrefs {
 public:
  // Opens (or creates) the store in `folder` as "prefs.db". A file that is not a
  // database, or whose prefs table cannot be read, is renamed aside with a warning,
  // and the rows that still read go into the fresh store. A file that cannot be
  // written now (full disk, I/O errors, read-only, locked, no permission) stays where
  // it is: the session runs on its values in memory, and later commits try the store
  // again and write everything once they can. Returns false when the store is not
  // open for writing. The values are the file's: anything set in memory before Open
  // is dropped.
  static bool Open(const std::string& folder);
  // Commits and closes (the log stays beside the file for the next Open). Safe to
  // call when not open. Afterwards the preferences are
  // empty and in memory only, as before the first Open. False when changes of this
  // session could not be written.
  static bool Close();
  static bool IsOpen();
  static std::string Path();
  // Changes are waiting for a store that cannot be written now.
  static bool Unsaved();
  // Called with a message when the store cannot be written (at open or at a commit),
  // so that a front end can tell the player.
  static void SetTroubleHandler(std::function<void(const std::string&)> handler);
  // Without a rule every key keeps its stored value. The rule must outlive the store.
  static void SetMergeRule(const PrefsMergeRule* rule);

  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Writes pending changes now and moves the log into the file. Never waits for a
  // store another program holds: the changes then go in at a later frame's Commit,
  // and the sync with them.
  static void Save();
  // End-of-frame commit of the frame's changes in one transaction.
  static void Commit();
};

// Folder for the user's data: the override if set, else $GAME_DATA_DIR, else
// $XDG_DATA_HOME/<game>, else ~/.local/share/<game>.
std::string UserDataFolder(const std::string& gameName, const std::string& overrideDir = "");

}  // namespace engine
