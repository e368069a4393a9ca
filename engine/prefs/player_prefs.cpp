#include "engine/prefs/player_prefs.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "prefs.db";
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)";

// Deleted is a tombstone: the key stays in the cache until the delete is committed.
enum class Kind : uint8_t { Int, Float, String, Deleted };

struct Entry {
  Kind kind = Kind::Deleted;
  bool dirty = false;
  int32_t i = 0;
  float f = 0.0f;
  std::string s;
};

using Cache = std::unordered_map<std::string, Entry>;
using Node = Cache::value_type;  // nodes of an unordered_map keep their address

struct Statements {
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* erase = nullptr;
  sqlite3_stmt* eraseAll = nullptr;

  void Finalize() {
    for (sqlite3_stmt** st : {&begin, &commit, &rollback, &upsert, &erase, &eraseAll}) {
      sqlite3_finalize(*st);
      *st = nullptr;
    }
  }
};

struct Store {
  sqlite3* db = nullptr;
  Statements st;
  std::string path;
  Cache cache;
  std::vector<Node*> dirty;  // reused every frame
  bool clearPending = false;
  bool unsynced = false;       // committed since the last checkpoint
  bool commitFailing = false;  // log a failing disk once, not every frame
};

Store& S() {
  static Store* store = new Store();  // lives past static destructors, like the log
  return *store;
}

// Steps a statement that returns no rows we care about, and resets it.
bool Run(sqlite3_stmt* stmt) {
  int rc;
  do {
    rc = sqlite3_step(stmt);
  } while (rc == SQLITE_ROW);
  sqlite3_reset(stmt);
  return rc == SQLITE_DONE;
}

bool Prepare(sqlite3* db, const char* sql, sqlite3_stmt** out) {
  return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
}

void CloseDb(sqlite3*& db, Statements& st) {
  st.Finalize();
  sqlite3_close(db);
  db = nullptr;
}

bool IEquals(const unsigned char* a, const char* b) {
  return a && sqlite3_stricmp(reinterpret_cast<const char*>(a), b) == 0;
}

// Nonzero primary codes that mean "someone else holds the file right now" rather
// than "this file is bad": such a file must not be moved aside.
bool IsTransient(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM;
}

struct OpenFailure {
  int code = SQLITE_OK;
  std::string why;
};

// Fails only on an existing prefs table that our statements cannot work with.
bool PrefsTableShapeOk(sqlite3* db, OpenFailure& fail) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT type FROM sqlite_schema WHERE name = 'prefs'", -1, &stmt,
                         nullptr) != SQLITE_OK) {
    fail = {sqlite3_extended_errcode(db), sqlite3_errmsg(db)};
    return false;
  }
  int rc = sqlite3_step(stmt);
  bool exists = rc == SQLITE_ROW;
  bool isTable = exists && IEquals(sqlite3_column_text(stmt, 0), "table");
  sqlite3_finalize(stmt);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    fail = {rc, sqlite3_errstr(rc)};
    return false;
  }
  if (!exists) return true;
  if (!isTable) {
    fail = {SQLITE_CORRUPT, "'prefs' is not a table"};
    return false;
  }

  if (sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &stmt, nullptr) != SQLITE_OK) {
    fail = {sqlite3_extended_errcode(db), sqlite3_errmsg(db)};
    return false;
  }
  // cid, name, type, notnull, dflt_value, pk
  int columns = 0;
  bool ok = true;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    const unsigned char* name = sqlite3_column_text(stmt, 1);
    const unsigned char* type = sqlite3_column_text(stmt, 2);
    int notNull = sqlite3_column_int(stmt, 3);
    int pk = sqlite3_column_int(stmt, 5);
    switch (columns++) {
      case 0: ok = ok && IEquals(name, "key") && IEquals(type, "TEXT") && pk == 1; break;
      case 1: ok = ok && IEquals(name, "type") && IEquals(type, "TEXT") && notNull && pk == 0; break;
      case 2: ok = ok && IEquals(name, "value") && pk == 0; break;
      default: ok = false; break;
    }
  }
  sqlite3_finalize(stmt);
  if (!ok || columns != 3) {
    fail = {SQLITE_CORRUPT, "the prefs table has the wrong columns"};
    return false;
  }
  return true;
}

bool QuickCheckOk(sqlite3* db, OpenFailure& fail) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) != SQLITE_OK) {
    fail = {sqlite3_extended_errcode(db), sqlite3_errmsg(db)};
    return false;
  }
  int rc = sqlite3_step(stmt);
  bool ok = rc == SQLITE_ROW && IEquals(sqlite3_column_text(stmt, 0), "ok");
  if (rc == SQLITE_ROW && !ok) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    std::string what = text ? reinterpret_cast<const char*>(text) : "?";
    if (size_t nl = what.find('\n'); nl != std::string::npos) what = what.substr(nl + 1);
    if (size_t nl = what.find('\n'); nl != std::string::npos) what = what.substr(0, nl) + " ...";
    fail = {SQLITE_CORRUPT, "quick_check: " + what};
  } else if (rc != SQLITE_ROW) {
    fail = {sqlite3_extended_errcode(db), sqlite3_errmsg(db)};
  }
  sqlite3_finalize(stmt);
  return ok;
}

bool LoadRows(sqlite3* db, Cache& cache, OpenFailure& fail) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr) !=
      SQLITE_OK) {
    fail = {sqlite3_extended_errcode(db), sqlite3_errmsg(db)};
    return false;
  }
  int unknown = 0;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const char* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    if (!k) {
      ++unknown;
      continue;
    }
    std::string key(k, static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    const unsigned char* type = sqlite3_column_text(stmt, 1);
    Entry e;
    if (IEquals(type, "int")) {
      sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
      constexpr sqlite3_int64 lo = std::numeric_limits<int32_t>::min();
      constexpr sqlite3_int64 hi = std::numeric_limits<int32_t>::max();
      e.kind = Kind::Int;
      e.i = static_cast<int32_t>(v < lo ? lo : v > hi ? hi : v);
    } else if (IEquals(type, "float")) {
      e.kind = Kind::Float;
      // SQLite stores NaN as NULL; give it back as NaN.
      e.f = sqlite3_column_type(stmt, 2) == SQLITE_NULL
                ? std::numeric_limits<float>::quiet_NaN()
                : static_cast<float>(sqlite3_column_double(stmt, 2));
    } else if (IEquals(type, "string")) {
      e.kind = Kind::String;
      const char* v = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
      if (v) e.s.assign(v, static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
    } else {
      ++unknown;
      continue;
    }
    cache.insert_or_assign(std::move(key), std::move(e));
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) {
    fail = {rc, sqlite3_errstr(rc)};
    return false;
  }
  if (unknown > 0) {
    Log::Warning("prefs: ignoring {} row(s) with no key or an unknown type", unknown);
  }
  return true;
}

// Catches plain garbage before SQLite sees it: SQLite would otherwise clean up a
// -wal or -journal beside it, and those go aside untouched too.
bool LooksLikeDatabase(const std::string& path, OpenFailure& fail) {
  std::error_code ec;
  fs::file_status st = fs::status(path, ec);
  if (st.type() == fs::file_type::not_found) return true;
  if (st.type() != fs::file_type::regular) {
    fail = {SQLITE_CANTOPEN, "not a regular file"};
    return false;
  }
  static constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                      'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  char head[sizeof kMagic] = {};
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return true;  // let SQLite report why it cannot be read
  size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  if (n == 0 || (n == sizeof head && std::memcmp(head, kMagic, sizeof head) == 0)) return true;
  fail = {SQLITE_NOTADB, "file is not a database"};
  return false;
}

// Opens `path` as the store, filling the cache. On failure nothing stays open.
bool TryOpen(Store& s, const std::string& path, OpenFailure& fail) {
  if (!LooksLikeDatabase(path, fail)) return false;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    fail = {rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    sqlite3_close(db);
    return false;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 2000);
  // Until the file has passed its checks, closing must not fold the -wal into it.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  Statements st;
  // Check before writing anything, so a file that goes aside keeps its bytes.
  bool ok = QuickCheckOk(db, fail) && PrefsTableShapeOk(db, fail);
  if (ok) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW && !IEquals(sqlite3_column_text(stmt, 0), "wal")) {
      Log::Warning("prefs: {} cannot use WAL; commits will be slower", path);
    }
    sqlite3_finalize(stmt);
    ok = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
         sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) == SQLITE_OK &&
         Prepare(db, "BEGIN IMMEDIATE", &st.begin) && Prepare(db, "COMMIT", &st.commit) &&
         Prepare(db, "ROLLBACK", &st.rollback) &&
         Prepare(db,
                 "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                 "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                 &st.upsert) &&
         Prepare(db, "DELETE FROM prefs WHERE key = ?1", &st.erase) &&
         Prepare(db, "DELETE FROM prefs", &st.eraseAll);
    if (!ok) fail = {sqlite3_extended_errcode(db), sqlite3_errmsg(db)};
  }
  ok = ok && LoadRows(db, s.cache, fail);
  if (!ok) {
    s.cache.clear();
    CloseDb(db, st);
    return false;
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  s.db = db;
  s.st = st;
  s.path = path;
  return true;
}

bool Exists(const std::string& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Renames prefs.db (and its -wal/-shm/-journal) out of the way. Never removes anything.
bool MoveAside(const std::string& path, const std::string& why) {
  if (!Exists(path)) return false;
  const std::string stem = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::string aside = stem;
  // Two bad files within one second must not overwrite each other.
  for (int n = 2; Exists(aside) || Exists(aside + "-wal") || Exists(aside + "-shm") ||
                  Exists(aside + "-journal");
       ++n) {
    aside = stem + "." + std::to_string(n);
  }
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) {
    Log::Error("prefs: {} is unusable ({}) and could not be moved to {}: {}", path, why, aside,
               ec.message());
    return false;
  }
  Log::Warning("prefs: {} is unusable ({}); moved it to {} and starting with empty preferences",
               path, why, aside);
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    if (!Exists(path + suffix)) continue;
    fs::rename(path + suffix, aside + suffix, ec);
    if (ec) {
      Log::Error("prefs: could not move {} to {}: {}", path + suffix, aside + suffix, ec.message());
    } else {
      Log::Warning("prefs: moved {} to {}", path + suffix, aside + suffix);
    }
  }
  return true;
}

bool WriteEntry(Store& s, const Node& node) {
  const std::string& key = node.first;
  const Entry& e = node.second;
  sqlite3_stmt* stmt = e.kind == Kind::Deleted ? s.st.erase : s.st.upsert;
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  switch (e.kind) {
    case Kind::Int:
      sqlite3_bind_text(stmt, 2, "int", 3, SQLITE_STATIC);
      sqlite3_bind_int(stmt, 3, e.i);
      break;
    case Kind::Float:
      sqlite3_bind_text(stmt, 2, "float", 5, SQLITE_STATIC);
      sqlite3_bind_double(stmt, 3, e.f);
      break;
    case Kind::String:
      sqlite3_bind_text(stmt, 2, "string", 6, SQLITE_STATIC);
      sqlite3_bind_text(stmt, 3, e.s.data(), static_cast<int>(e.s.size()), SQLITE_STATIC);
      break;
    case Kind::Deleted:
      break;
  }
  bool ok = Run(stmt);
  sqlite3_clear_bindings(stmt);  // bindings point into strings that may go away
  return ok;
}

void CommitPending(Store& s) {
  if (!s.clearPending && s.dirty.empty()) return;

  bool ok = Run(s.st.begin);
  if (ok && s.clearPending) ok = Run(s.st.eraseAll);
  for (size_t i = 0; ok && i < s.dirty.size(); ++i) ok = WriteEntry(s, *s.dirty[i]);
  if (ok) ok = Run(s.st.commit);
  if (!ok) {
    // Keep everything dirty: the next commit writes the whole set again.
    if (!s.commitFailing) {
      Log::Error("prefs: could not write {}: {}; will retry", s.path, sqlite3_errmsg(s.db));
      s.commitFailing = true;
    }
    if (!sqlite3_get_autocommit(s.db)) Run(s.st.rollback);
    return;
  }
  if (s.commitFailing) {
    Log::Info("prefs: writing {} works again", s.path);
    s.commitFailing = false;
  }
  for (Node* n : s.dirty) {
    n->second.dirty = false;
    if (n->second.kind == Kind::Deleted) s.cache.erase(s.cache.find(n->first));
  }
  s.dirty.clear();
  s.clearPending = false;
  s.unsynced = true;
}

void MarkDirty(Store& s, Node& node) {
  if (!s.db || node.second.dirty) return;  // in memory there is nothing to write
  node.second.dirty = true;
  s.dirty.push_back(&node);
}

const Entry* Find(const std::string& key) {
  const Cache& cache = S().cache;
  auto it = cache.find(key);
  if (it == cache.end() || it->second.kind == Kind::Deleted) return nullptr;
  return &it->second;
}

// Gives the key a new kind and value; setting the value it already has writes nothing.
template <typename Assign, typename Same>
void Set(const std::string& key, Kind kind, Same same, Assign assign) {
  Store& s = S();
  auto [it, inserted] = s.cache.try_emplace(key);
  Entry& e = it->second;
  if (!inserted && e.kind == kind && same(e)) return;  // unchanged: nothing to write
  if (kind != Kind::String) e.s.clear();
  e.kind = kind;
  assign(e);
  MarkDirty(s, *it);
}

}  // namespace

bool PlayerPrefs::Open(const std::string& folder) {
  Close();
  Store& s = S();
  s.cache.clear();

  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec && !fs::is_directory(folder)) {
    Log::Error("prefs: cannot create folder {}: {}; preferences stay in memory for this run",
               folder, ec.message());
    return false;
  }
  std::string path = (fs::path(folder) / kFileName).string();

  OpenFailure fail;
  if (TryOpen(s, path, fail)) return true;
  if (!IsTransient(fail.code) && MoveAside(path, fail.why)) {
    if (TryOpen(s, path, fail)) return true;
  }
  Log::Error("prefs: cannot open {}: {}; preferences stay in memory for this run", path, fail.why);
  return false;
}

void PlayerPrefs::Close() {
  Store& s = S();
  if (s.db) {
    CommitPending(s);
    if (s.commitFailing) Log::Error("prefs: closing {} with unsaved changes", s.path);
    CloseDb(s.db, s.st);
  }
  s.path.clear();
  s.cache.clear();
  s.dirty.clear();
  s.clearPending = false;
  s.unsynced = false;
  s.commitFailing = false;
}

bool PlayerPrefs::IsOpen() { return S().db != nullptr; }

std::string PlayerPrefs::Path() { return S().path; }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  const Entry* e = Find(key);
  return e && e->kind == Kind::Int ? e->i : defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  const Entry* e = Find(key);
  return e && e->kind == Kind::Float ? e->f : defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  const Entry* e = Find(key);
  return e && e->kind == Kind::String ? e->s : defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  Set(
      key, Kind::Int, [&](const Entry& e) { return e.i == value; },
      [&](Entry& e) { e.i = value; });
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
  // Bitwise, so that NaN and -0.0 count as changes like any other value.
  Set(
      key, Kind::Float,
      [&](const Entry& e) { return std::bit_cast<uint32_t>(e.f) == std::bit_cast<uint32_t>(value); },
      [&](Entry& e) { e.f = value; });
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  Set(
      key, Kind::String, [&](const Entry& e) { return e.s == value; },
      [&](Entry& e) { e.s = value; });
}

bool PlayerPrefs::HasKey(const std::string& key) { return Find(key) != nullptr; }

void PlayerPrefs::DeleteKey(const std::string& key) {
  Store& s = S();
  auto it = s.cache.find(key);
  if (it == s.cache.end() || it->second.kind == Kind::Deleted) return;
  if (!s.db) {
    s.cache.erase(it);
    return;
  }
  it->second.kind = Kind::Deleted;
  it->second.s.clear();
  MarkDirty(s, *it);
}

void PlayerPrefs::DeleteAll() {
  Store& s = S();
  s.cache.clear();
  s.dirty.clear();
  s.clearPending = s.db != nullptr;
}

void PlayerPrefs::Save() {
  Store& s = S();
  if (!s.db) return;
  CommitPending(s);
  if (s.unsynced && !s.commitFailing) {
    // A checkpoint syncs the log and the file: a Save survives power loss, not just a kill.
    sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    s.unsynced = false;
  }
}

void PlayerPrefs::Commit() {
  Store& s = S();
  if (s.db) CommitPending(s);
}

std::string UserDataFolder(const std::string& gameName, const std::string& overrideDir) {
  if (!overrideDir.empty()) return overrideDir;
  auto env = [](const char* name) -> std::string_view {
    const char* v = std::getenv(name);
    return v ? v : "";
  };
  if (auto dir = env("GAME_DATA_DIR"); !dir.empty()) return std::string(dir);
  if (auto dir = env("XDG_DATA_HOME"); !dir.empty()) return (fs::path(dir) / gameName).string();
  std::string home(env("HOME"));
  if (home.empty()) {
    // No $HOME (some service launches): ask the user database.
    passwd pw{};
    passwd* found = nullptr;
    std::vector<char> buf(16384);
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && pw.pw_dir) {
      home = pw.pw_dir;
    } else {
      home = ".";
    }
  }
  return (fs::path(home) / ".local" / "share" / gameName).string();
}

}  // namespace engine
