#include "engine/prefs/player_prefs.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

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
  int walFrames = 0;           // the log's frames not yet moved into the file, as last seen
  bool commitFailing = false;  // log a failing disk once, not every frame
  // Detached: the file stays where it is but cannot be written now (full, read-only,
  // locked, I/O errors). The session runs in memory, every change kept dirty, and the
  // store is tried again at later commits.
  bool detached = false;
  // The cache was filled from the file; when false the session started blind and
  // must not overwrite what the file holds once it can be read.
  bool baseKnown = true;
  std::string trouble;
  std::chrono::steady_clock::time_point nextTry{};
  bool busy = false;             // the last commit found the store held by another program
  bool syncWanted = false;       // a Save whose commit has to wait for a later frame
  int droppedChanges = 0;        // changes of a blind session that lost to stored values
  const PrefsMergeRule* merge = nullptr;
  std::function<void(const std::string&)> onTrouble;
  bool openFailed = false;     // no store at all for this run
  bool changedUnstored = false;  // a change made while no store could be opened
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

// Only a file that is not a database, or whose prefs table cannot be read, goes
// aside. Every other failure (full, I/O, read-only, locked, permission) is about the
// disk or another program, not the file: the file stays where it is.
bool IsBadFile(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

constexpr int kStartBusyMs = 2000;  // how long a lock at start is waited out
constexpr int kSaveBusyMs = 2000;   // only the quit may wait a little
constexpr auto kRetryEvery = std::chrono::seconds(1);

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
  // cid, name, type, notnull, dflt_value, pk. Columns are found by name; extra ones
  // (an older or newer tool's) are fine as long as our inserts can leave them out.
  bool hasKey = false, hasType = false, hasValue = false, ok = true;
  int keys = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    const unsigned char* name = sqlite3_column_text(stmt, 1);
    int notNull = sqlite3_column_int(stmt, 3);
    bool hasDefault = sqlite3_column_type(stmt, 4) != SQLITE_NULL;
    int pk = sqlite3_column_int(stmt, 5);
    if (pk) ++keys;
    if (IEquals(name, "key")) {
      hasKey = pk == 1;
    } else if (IEquals(name, "type")) {
      hasType = true;
    } else if (IEquals(name, "value")) {
      hasValue = true;
    } else if (notNull && !hasDefault) {
      ok = false;
    }
  }
  sqlite3_finalize(stmt);
  if (!ok || !hasKey || !hasType || !hasValue || keys != 1) {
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

// One row of (key, type, value) from `col` on into `cache`; false for a row with no
// key or an unknown type.
bool TakeRow(sqlite3_stmt* stmt, int col, Cache& cache) {
  const char* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  if (!k) return false;
  std::string key(k, static_cast<size_t>(sqlite3_column_bytes(stmt, col)));
  const unsigned char* type = sqlite3_column_text(stmt, col + 1);
  const int v = col + 2;
  Entry e;
  if (IEquals(type, "int")) {
    sqlite3_int64 n = sqlite3_column_int64(stmt, v);
    constexpr sqlite3_int64 lo = std::numeric_limits<int32_t>::min();
    constexpr sqlite3_int64 hi = std::numeric_limits<int32_t>::max();
    e.kind = Kind::Int;
    e.i = static_cast<int32_t>(n < lo ? lo : n > hi ? hi : n);
  } else if (IEquals(type, "float")) {
    e.kind = Kind::Float;
    // SQLite stores NaN as NULL; give it back as NaN.
    e.f = sqlite3_column_type(stmt, v) == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                       : static_cast<float>(sqlite3_column_double(stmt, v));
  } else if (IEquals(type, "string")) {
    e.kind = Kind::String;
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, v));
    if (text) e.s.assign(text, static_cast<size_t>(sqlite3_column_bytes(stmt, v)));
  } else {
    return false;
  }
  cache.insert_or_assign(std::move(key), std::move(e));
  return true;
}

// Salvage by rowid: a damaged page fails every read that has to pass through it, so
// after a failure the walk looks for the first rowid past which reading works again
// (doubling, then halving the jump) and goes on from there. Only the damaged pages'
// rows are lost. False when the table has no rowid to walk by.
bool WalkRowsByRowid(sqlite3* db, Cache& cache, int& kept, int& unknown) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT rowid, key, type, value FROM prefs NOT INDEXED WHERE rowid > ?1 ORDER BY rowid",
                         -1, &stmt, nullptr) != SQLITE_OK)
    return false;
  sqlite3_stmt* one = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT rowid, key, type, value FROM prefs NOT INDEXED WHERE rowid = ?1", -1, &one,
                         nullptr) != SQLITE_OK)
    one = nullptr;
  // Jumps are counted unsigned, so that a walk from the smallest rowid cannot overflow.
  using U = uint64_t;
  constexpr sqlite3_int64 kMax = std::numeric_limits<sqlite3_int64>::max();
  auto plus = [](sqlite3_int64 at, U by) { return static_cast<sqlite3_int64>(static_cast<U>(at) + by); };
  // Whether a read of the rows past `after` gets going (a row or the end).
  auto readable = [&](sqlite3_int64 after) {
    sqlite3_reset(stmt);
    sqlite3_bind_int64(stmt, 1, after);
    const int rc = sqlite3_step(stmt);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
  };
  sqlite3_int64 after = std::numeric_limits<sqlite3_int64>::min();
  for (int damaged = 0; damaged < 10000; ++damaged) {
    sqlite3_reset(stmt);
    sqlite3_bind_int64(stmt, 1, after);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      after = sqlite3_column_int64(stmt, 0);
      if (TakeRow(stmt, 1, cache)) ++kept;
      else ++unknown;
    }
    if (rc == SQLITE_DONE || after == kMax) break;
    // The smallest jump past `after` that reads again: double until one does, then
    // halve the gap between the last failing and the first working one.
    const U room = static_cast<U>(kMax) - static_cast<U>(after);
    U bad = 0, good = 1;
    while (good < room && !readable(plus(after, good))) {
      bad = good;
      good = good > room / 2 ? room : good * 2;
    }
    if (good >= room && !readable(plus(after, room))) break;  // nothing reads up to the end
    while (good - bad > 1) {
      const U mid = bad + (good - bad) / 2;
      if (readable(plus(after, mid))) good = mid;
      else bad = mid;
    }
    after = plus(after, good);
    // A seek past a rowid starts at that rowid: the row at the edge itself may still read.
    if (one) {
      sqlite3_reset(one);
      sqlite3_bind_int64(one, 1, after);
      if (sqlite3_step(one) == SQLITE_ROW) {
        if (TakeRow(one, 1, cache)) ++kept;
        else ++unknown;
      }
    }
  }
  sqlite3_finalize(one);
  sqlite3_finalize(stmt);
  return true;
}

// Reads every row into `cache`. With `salvage`, rows are read past damaged pages and
// the read always succeeds; `kept` counts the rows taken.
bool LoadRows(sqlite3* db, Cache& cache, OpenFailure& fail, bool salvage = false, int* kept = nullptr) {
  int unknown = 0;
  int taken = 0;
  if (salvage && WalkRowsByRowid(db, cache, taken, unknown)) {
    if (kept) *kept = taken;
    if (unknown > 0) Log::Warning("prefs: ignoring {} row(s) with no key or an unknown type", unknown);
    return true;
  }
  sqlite3_stmt* stmt = nullptr;
  // NOT INDEXED: a damaged index must not hide rows the table still holds.
  if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs NOT INDEXED", -1, &stmt, nullptr) !=
      SQLITE_OK) {
    fail = {sqlite3_extended_errcode(db), sqlite3_errmsg(db)};
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (TakeRow(stmt, 0, cache)) ++taken;
    else ++unknown;
  }
  sqlite3_finalize(stmt);
  if (kept) *kept = taken;
  if (rc != SQLITE_DONE && !salvage) {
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
  if (ec) {
    // Cannot even be examined (permissions, a name too long, a loop): not the file's fault.
    fail = {SQLITE_CANTOPEN, ec.message()};
    return false;
  }
  if (st.type() != fs::file_type::regular) {
    fail = {SQLITE_NOTADB, "not a regular file"};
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

bool TableExists(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  bool exists = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE name = 'prefs'", -1, &stmt,
                                   nullptr) == SQLITE_OK &&
                sqlite3_step(stmt) == SQLITE_ROW;
  sqlite3_finalize(stmt);
  return exists;
}

int PageCount(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  int pages = -1;
  if (sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
    pages = sqlite3_column_int(stmt, 0);
  sqlite3_finalize(stmt);
  return pages;
}

// Makes the names in the folder holding `path` durable (a new file and its -wal).
bool SyncFolderOf(const std::string& path) {
  const std::string folder = fs::path(path).parent_path().empty() ? "." : fs::path(path).parent_path().string();
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Opens `path` as the store, filling `rows`. On failure nothing stays open; a file
// that SQLite could open only for reading fails with SQLITE_READONLY after its rows
// were read (`fail.rowsRead`).
struct OpenResult {
  sqlite3* db = nullptr;
  Statements st;
  bool rowsRead = false;
};

bool TryOpen(const std::string& path, Cache& rows, OpenFailure& fail, OpenResult& out, int busyMs) {
  if (!LooksLikeDatabase(path, fail)) return false;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    fail = {rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    sqlite3_close(db);
    return false;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, busyMs);
  // Until the file has passed its checks, closing must not fold the -wal into it.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  Statements st;
  // Check before writing anything, so a file that goes aside keeps its bytes.
  bool ok = QuickCheckOk(db, fail) && PrefsTableShapeOk(db, fail);
  if (ok && sqlite3_db_readonly(db, "main") == 1) {
    // Readable, not writable: the session gets the player's values and keeps its own
    // changes in memory.
    out.rowsRead = !TableExists(db) || LoadRows(db, rows, fail);
    fail = {SQLITE_READONLY, "the file is read-only"};
    ok = false;
  } else if (ok) {
    // A new file holds nothing to lose yet: its set-up (the switch to WAL, the table)
    // is written without waiting for the disk, then the folder is synced so that the
    // file and its log stay; the first Save's checkpoint makes the rest durable.
    const bool fresh = PageCount(db) == 0;
    if (fresh) sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW && !IEquals(sqlite3_column_text(stmt, 0), "wal")) {
      Log::Warning("prefs: {} cannot use WAL; commits will be slower", path);
    }
    sqlite3_finalize(stmt);
    ok = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) == SQLITE_OK &&
         sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
         (!fresh || SyncFolderOf(path)) &&
         Prepare(db, "BEGIN IMMEDIATE", &st.begin) && Prepare(db, "COMMIT", &st.commit) &&
         Prepare(db, "ROLLBACK", &st.rollback) &&
         Prepare(db,
                 "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                 "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                 &st.upsert) &&
         Prepare(db, "DELETE FROM prefs WHERE key = ?1", &st.erase) &&
         Prepare(db, "DELETE FROM prefs", &st.eraseAll);
    if (!ok) fail = {sqlite3_extended_errcode(db), sqlite3_errmsg(db)};
    ok = ok && LoadRows(db, rows, fail);
  }
  if (!ok) {
    if (!out.rowsRead) rows.clear();
    CloseDb(db, st);
    return false;
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  // During play a busy store is retried on a later frame, never waited for.
  sqlite3_busy_timeout(db, 0);
  out.db = db;
  out.st = st;
  return true;
}

// A file: URI for `path`, with every byte that could mean something in a URI escaped.
std::string FileUri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-') {
      uri += static_cast<char>(c);
    } else {
      uri += fmt::format("%{:02X}", c);
    }
  }
  return uri + query;
}

// The ways a file that cannot be written is opened for reading, in the order tried.
enum class ReadOnlyWay { Plain, WalIndexInMemory, Immutable };
constexpr ReadOnlyWay kReadOnlyWays[] = {ReadOnlyWay::Plain, ReadOnlyWay::WalIndexInMemory, ReadOnlyWay::Immutable};

// Opens `path` for reading only, the way `how` says; null when it cannot be opened so.
sqlite3* OpenReadOnly(const std::string& path, ReadOnlyWay how) {
  sqlite3* db = nullptr;
  int rc = how == ReadOnlyWay::Plain ? sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr)
           // Exclusive locking keeps the WAL index off the disk (a full disk cannot map
           // -shm); the lock needs a writable handle, but nothing is written.
           : how == ReadOnlyWay::WalIndexInMemory
               ? sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr)
               : sqlite3_open_v2(FileUri(path, "?immutable=1").c_str(), &db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_extended_result_codes(db, 1);
  if (how == ReadOnlyWay::WalIndexInMemory) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_exec(db, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
  }
  return db;
}

// Reads the rows of a file that cannot be opened for writing, writing nothing to it.
// `salvage` keeps what a damaged file gives before it breaks off. Returns whether
// the rows could be read; `kept` counts them.
bool ReadOnlyRows(const std::string& path, Cache& rows, bool salvage, int* kept = nullptr) {
  std::error_code ec;
  const auto walSize = fs::file_size(path + "-wal", ec);
  const bool walEmpty = ec || walSize == 0;
  for (ReadOnlyWay how : kReadOnlyWays) {
    // Without a -wal the file alone is the whole store and may be read as it lies.
    if (how == ReadOnlyWay::Immutable && !walEmpty) break;
    // A writable handle could roll a journal back into a file that goes aside untouched.
    if (how == ReadOnlyWay::WalIndexInMemory && salvage) continue;
    sqlite3* db = OpenReadOnly(path, how);
    if (!db) continue;
    OpenFailure fail;
    Cache got;
    int n = 0;
    bool ok = LoadRows(db, got, fail, salvage, &n);
    sqlite3_close(db);
    if (ok) {
      for (auto& [k, e] : got) rows.insert_or_assign(k, std::move(e));
      if (kept) *kept = n;
      return true;
    }
    if (IsBadFile(fail.code)) return false;
  }
  return false;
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

using Clock = std::chrono::steady_clock;

void Notify(Store& s, const std::string& message) {
  if (s.onTrouble) s.onTrouble(message);
}

// Writes the pending changes in one transaction. False keeps them all pending.
bool CommitPending(Store& s) {
  if (!s.clearPending && s.dirty.empty()) return true;

  bool ok = Run(s.st.begin);
  if (ok && s.clearPending) ok = Run(s.st.eraseAll);
  for (size_t i = 0; ok && i < s.dirty.size(); ++i) ok = WriteEntry(s, *s.dirty[i]);
  if (ok) ok = Run(s.st.commit);
  if (!ok) {
    // Keep everything dirty: the next commit writes the whole set again.
    const int code = sqlite3_errcode(s.db);
    s.busy = (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
    // A busy store is tried again on the next frame; a failing disk once a second.
    s.nextTry = s.busy ? Clock::time_point{} : Clock::now() + kRetryEvery;
    if (!s.commitFailing) {
      std::string message =
          s.busy ? fmt::format("prefs: {} is held by another program; changes wait for a later frame", s.path)
                 : fmt::format("prefs: could not write {}: {}; will retry", s.path, sqlite3_errmsg(s.db));
      if (s.busy) {
        Log::Warning("{}", message);
      } else {
        Log::Error("{}", message);
      }
      Notify(s, message);
      s.commitFailing = true;
    }
    if (!sqlite3_get_autocommit(s.db)) Run(s.st.rollback);
    return false;
  }
  if (s.commitFailing) {
    Log::Info("prefs: writing {} works again", s.path);
    s.commitFailing = false;
    s.busy = false;
  }
  for (Node* n : s.dirty) {
    n->second.dirty = false;
    if (n->second.kind == Kind::Deleted) s.cache.erase(s.cache.find(n->first));
  }
  s.dirty.clear();
  s.clearPending = false;
  s.unsynced = true;
  return true;
}

constexpr int kAutoCheckpointFrames = 1000;  // SQLite's own default
// A quit leaves a log this long or longer folded into the file, so the next start
// never reads more than about a megabyte of it.
constexpr int kQuitCheckpointFrames = 256;

// Frames still in the log after a checkpoint (0 when all of it went into the file).
int CheckpointNow(sqlite3* db, const char* name) {
  int log = 0, done = 0;
  if (sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, &log, &done) != SQLITE_OK) return log;
  return log > done ? log : 0;
}

// Takes the place of SQLite's automatic checkpoint (itself a WAL hook) and does the
// same, keeping count of the log's length for the quit.
int OnWalCommit(void* store, sqlite3* db, const char* name, int frames) {
  auto& s = *static_cast<Store*>(store);
  s.walFrames = frames >= kAutoCheckpointFrames ? CheckpointNow(db, name) : frames;
  return SQLITE_OK;
}

void Attach(Store& s, const std::string& path, OpenResult& r) {
  sqlite3_wal_hook(r.db, OnWalCommit, &s);
  s.walFrames = 0;
  s.db = r.db;
  s.st = r.st;
  s.path = path;
  s.detached = false;
  s.baseKnown = true;
  s.trouble.clear();
}

void Detach(Store& s, const std::string& path, const std::string& why, bool baseKnown) {
  s.detached = true;
  s.path = path;
  s.baseKnown = baseKnown;
  s.trouble = why;
  s.nextTry = Clock::now() + kRetryEvery;
  std::string message = fmt::format(
      "prefs: cannot write {} ({}); it stays where it is, this session's changes are kept in memory "
      "and written once it can be",
      path, why);
  if (!baseKnown) message += "; its values could not be read either, so this session starts from defaults "
                             "and will not overwrite them";
  Log::Warning("{}", message);
  Notify(s, message);
}

// Tries a detached store again; on success the session's changes go in.
bool Reattach(Store& s, int busyMs) {
  Cache rows;
  OpenFailure fail;
  OpenResult r;
  if (!TryOpen(s.path, rows, fail, r, busyMs)) {
    s.nextTry = Clock::now() + kRetryEvery;
    return false;
  }
  // A session that never saw the file's values must not overwrite them: its changes
  // to keys the file holds were made from defaults.
  int dropped = 0;
  if (s.clearPending) {
    if (s.baseKnown) rows.clear();
    s.clearPending = s.clearPending && s.baseKnown;
  }
  for (Node* n : s.dirty) {
    auto stored = s.baseKnown ? rows.end() : rows.find(n->first);
    if (stored != rows.end()) {
      const Entry& mine = n->second;
      const Entry& theirs = stored->second;
      const bool larger = s.merge && s.merge->RuleFor(n->first) == PrefsMerge::KeepLarger &&
                          mine.kind == Kind::Int && theirs.kind == Kind::Int;
      if (larger) {
        if (mine.i > theirs.i) rows.insert_or_assign(n->first, mine);
        continue;
      }
      const bool same = mine.kind == theirs.kind && mine.i == theirs.i && mine.s == theirs.s &&
                        std::bit_cast<uint32_t>(mine.f) == std::bit_cast<uint32_t>(theirs.f);
      if (!same) ++dropped;
      continue;
    }
    rows.insert_or_assign(n->first, n->second);
  }
  s.cache = std::move(rows);
  s.dirty.clear();
  for (Node& n : s.cache) {
    if (n.second.dirty) s.dirty.push_back(&n);
  }
  const size_t pending = s.dirty.size();
  Attach(s, s.path, r);
  if (dropped > 0) {
    s.droppedChanges += dropped;
    Log::Error("prefs: {} can be read again; its stored values replace {} change(s) this session made "
               "without them",
               s.path, dropped);
  }
  Log::Info("prefs: {} can be written again; writing {} change(s) of this session", s.path, pending);
  return CommitPending(s);
}

void MarkDirty(Store& s, Node& node) {
  if (node.second.dirty) return;
  if (!s.db && !s.detached) {  // in memory there is nothing to write
    s.changedUnstored = s.changedUnstored || s.openFailed;
    return;
  }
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

// Asked the way SQLite itself asks, so that what it sees and what we say agree.
bool Writable(const std::string& path) {
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  int out = 0;
  return vfs && vfs->xAccess(vfs, path.c_str(), SQLITE_ACCESS_READWRITE, &out) == SQLITE_OK && out != 0;
}

bool Missing(const std::string& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() == fs::file_type::not_found;
}

}  // namespace

bool PlayerPrefs::Open(const std::string& folder) {
  Close();
  Store& s = S();
  s.cache.clear();

  std::error_code ec;
  fs::create_directories(folder, ec);
  std::error_code dirEc;
  if (!fs::is_directory(folder, dirEc)) {
    Log::Error("prefs: cannot create folder {}: {}; preferences stay in memory for this run", folder,
               (ec ? ec : dirEc).message());
    s.openFailed = true;
    return false;
  }
  std::string path = (fs::path(folder) / kFileName).string();

  OpenFailure fail;
  OpenResult r;
  Cache rows;
  if (TryOpen(path, rows, fail, r, kStartBusyMs)) {
    s.cache = std::move(rows);
    Attach(s, path, r);
    return true;
  }
  if (IsBadFile(fail.code)) {
    // What still reads goes into the fresh store (plain garbage holds nothing).
    Cache saved;
    int kept = 0;
    if ((fail.code & 0xff) == SQLITE_CORRUPT) ReadOnlyRows(path, saved, /*salvage=*/true, &kept);
    if (MoveAside(path, fail.why)) {
      rows.clear();
      if (TryOpen(path, rows, fail, r, kStartBusyMs)) {
        s.cache = std::move(rows);
        Attach(s, path, r);
        for (auto& [key, e] : saved) {
          auto [it, inserted] = s.cache.insert_or_assign(key, std::move(e));
          (void)inserted;
          MarkDirty(s, *it);
        }
        CommitPending(s);
        Log::Warning("prefs: kept {} row(s) of the moved file", kept);
        return true;
      }
    }
    s.cache = std::move(saved);
    Detach(s, path, fail.why, true);
    return false;
  }
  // The file is fine, the disk or another program is not: keep the file, read what
  // it holds if that works, and run in memory until it can be written.
  if (!Missing(path) && !Writable(path)) {
    fail.why = "the file is read-only";
  } else if (!Writable(fs::path(path).parent_path().string())) {
    fail.why = "the folder is read-only";
  }
  bool known = r.rowsRead || Missing(path);
  if (!known) {
    rows.clear();
    known = ReadOnlyRows(path, rows, /*salvage=*/false);
  }
  if (!known) rows.clear();
  s.cache = std::move(rows);
  Detach(s, path, fail.why, known);
  return false;
}

bool PlayerPrefs::Close() {
  Store& s = S();
  bool saved = true;
  if (s.detached) Reattach(s, kSaveBusyMs);
  if (s.db) {
    sqlite3_busy_timeout(s.db, kSaveBusyMs);
    if (!CommitPending(s)) {
      Log::Error("prefs: closing {} with unsaved changes", s.path);
      saved = false;
    }
    // The last commits stay in the log for the next start to read, as during play:
    // folding it into the file would cost two syncs at every quit, and the next commit
    // after that a sync of the new log and of the folder. Save() is the durable point.
    if (s.walFrames < kQuitCheckpointFrames) sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    CloseDb(s.db, s.st);
  } else if (s.detached && (!s.dirty.empty() || s.clearPending)) {
    Log::Error("prefs: {} could not be written ({}); {} change(s) of this session are lost", s.path, s.trouble,
               s.dirty.size());
    saved = false;
  } else if (s.changedUnstored) {
    Log::Error("prefs: no store could be opened; this session's changes are lost");
    saved = false;
  }
  if (s.droppedChanges > 0) saved = false;  // reported when the store came back
  s.path.clear();
  s.cache.clear();
  s.dirty.clear();
  s.clearPending = false;
  s.unsynced = false;
  s.walFrames = 0;
  s.commitFailing = false;
  s.busy = false;
  s.syncWanted = false;
  s.droppedChanges = 0;
  s.detached = false;
  s.baseKnown = true;
  s.trouble.clear();
  s.openFailed = false;
  s.changedUnstored = false;
  return saved;
}

bool PlayerPrefs::IsOpen() { return S().db != nullptr; }

std::string PlayerPrefs::Path() { return S().path; }

bool PlayerPrefs::Unsaved() {
  const Store& s = S();
  return (s.detached || s.commitFailing) && (!s.dirty.empty() || s.clearPending);
}

void PlayerPrefs::SetMergeRule(const PrefsMergeRule* rule) { S().merge = rule; }

void PlayerPrefs::SetTroubleHandler(std::function<void(const std::string&)> handler) {
  S().onTrouble = std::move(handler);
}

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
  if (!s.db && !s.detached) {
    s.cache.erase(it);
    s.changedUnstored = s.changedUnstored || s.openFailed;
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
  s.clearPending = s.db != nullptr || s.detached;
  s.changedUnstored = s.changedUnstored || s.openFailed;
}

namespace {
// A checkpoint syncs the log and the file: a Save survives power loss, not just a kill.
void SyncNow(Store& s) {
  if (s.unsynced) s.walFrames = CheckpointNow(s.db, nullptr);
  s.unsynced = false;
  s.syncWanted = false;
}
}  // namespace

void PlayerPrefs::Save() {
  Store& s = S();
  // Never waits for another program: a match's end or a pause must not stall its
  // frame. What cannot go in now goes in at a later frame's commit, the sync with it.
  if (s.detached) Reattach(s, 0);
  if (!s.db) return;
  s.syncWanted = true;
  if (CommitPending(s)) SyncNow(s);
}

void PlayerPrefs::Commit() {
  Store& s = S();
  if (s.db) {
    if (s.commitFailing && !s.busy && Clock::now() < s.nextTry) return;
    if (CommitPending(s) && s.syncWanted) SyncNow(s);
  } else if (s.detached && (!s.dirty.empty() || s.clearPending) && Clock::now() >= s.nextTry) {
    Reattach(s, 0);
  }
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
