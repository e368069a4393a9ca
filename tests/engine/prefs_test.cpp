/*
 * Tests PlayerPrefs, a process-wide store of typed keys that answers from memory and writes its
 * changes to an SQLite file, prefs.db. Most tests set values, close or reopen the store, and then
 * look at the result through PlayerPrefs and through Db, an independent connection to the same
 * file. The rest put obstacles in the way: damaged files, locks held by another connection, disk
 * errors injected by fault_vfs, and a child process killed in the middle of its writes. Since the
 * store is static, the fixture closes it before and after each test and gives each test a folder
 * of its own.
 */
#include "engine/prefs/player_prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "fault_vfs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using P = PlayerPrefs;

// A file that does not exist reads as an empty string, which lets callers read a -wal that may not
// be there.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces the whole content. The stream closes on return, so the bytes are there for whoever
// opens the file next.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The generator's sequence is fixed by the standard, so a seed gives the same damage on every run
// and a failure can be repeated.
std::string RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xff);
  return s;
}

// Collects log lines for the lifetime of the object; a quiet one keeps expected
// errors off the test output.
class LogCapture {
 public:
  // Quiet silences stderr only; the lines still reach the listener and can be checked with Has and
  // Count.
  explicit LogCapture(bool quiet = false) : quiet_(quiet) {
    if (quiet_) Log::SetStderr(false);
    id_ = Log::Listen([this](LogLevel level, std::string_view msg) {
      lines_.emplace_back(level, std::string(msg));
    });
  }
  ~LogCapture() {
    // The listener writes to lines_ through this object, so it must be gone before the members
    // are. Stderr is then switched on whatever it was before, so a quiet capture inside another
    // would end the outer one's silence.
    id_.Disconnect();
    if (quiet_) Log::SetStderr(true);
  }
  // True when one line of this level holds every piece.
  bool Has(LogLevel level, std::initializer_list<std::string> pieces) const {
    // The pieces may come in any order but must share one line: a path in one message and its
    // reason in the next do not match.
    return std::any_of(lines_.begin(), lines_.end(), [&](const auto& line) {
      return line.first == level && std::all_of(pieces.begin(), pieces.end(), [&](const auto& p) {
               return line.second.find(p) != std::string::npos;
             });
    });
  }
  int Count(LogLevel level) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const auto& line) { return line.first == level; }));
  }

 private:
  bool quiet_;
  engine::Connection id_;
  std::vector<std::pair<LogLevel, std::string>> lines_;
};

// A plain sqlite3 connection, as any other tool would open the file.
class Db {
 public:
  // Creates the file by default. Checks that only look pass SQLITE_OPEN_READONLY, so that a store
  // that was never written fails to open instead of appearing as an empty one.
  explicit Db(const std::string& path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, flags, nullptr), SQLITE_OK) << path;
  }
  // Closing also gives up the locks this connection holds, which the tests with a locked store use
  // to free it. When it is the last connection to a WAL database, SQLite folds the log into the
  // file and removes it.
  ~Db() { sqlite3_close(db_); }
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  void Exec(const std::string& sql) {
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK)
        << sql << ": " << (err ? err : "");
    // SQLite allocates the message, so it is freed here; on success the pointer is null, which
    // sqlite3_free accepts.
    sqlite3_free(err);
  }
  // Every row as text; NULL reads as "NULL".
  std::vector<std::vector<std::string>> Query(const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK)
        << sql << ": " << sqlite3_errmsg(db_);
    // A statement that failed to prepare is null and gives no rows. The loop ends on an error just
    // as it does after the last row.
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
      auto& row = rows.emplace_back();
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        // The length comes from SQLite, not from a terminator, so text with a zero byte inside is
        // returned whole.
        row.push_back(t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(stmt, c)))
                        : "NULL");
      }
    }
    sqlite3_finalize(stmt);
    return rows;
  }
  std::string One(const std::string& sql) {
    auto rows = Query(sql);
    return rows.empty() || rows[0].empty() ? "<none>" : rows[0][0];
  }

 private:
  sqlite3* db_ = nullptr;
};

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    P::Close();
    std::string tmpl = (fs::path(::testing::TempDir()) / "prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    // The store is closed while its folder still exists, since closing may write pending changes.
    P::Close();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string DbPath() const { return dir_ + "/prefs.db"; }
  // Forces the values through the file. A failed ASSERT here leaves only this helper, so the
  // calling test goes on and its own checks fail too.
  void Reopen() {
    P::Close();
    ASSERT_TRUE(P::Open(dir_));
  }
  // Lists what Open moved out of the way, including a -wal moved along with its database.
  // Directory order is unspecified, so the names are sorted; this puts "prefs.db.corrupt-N" before
  // "prefs.db.corrupt-N-wal", and callers rely on the first being the database.
  std::vector<std::string> AsideFiles() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      std::string name = e.path().filename().string();
      if (name.rfind("prefs.db.corrupt-", 0) == 0) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  std::string dir_;
};

TEST_F(PrefsTest, TypedReadsGiveTheValueOrTheDefault) {
  struct Case {
    const char* key;
    int i;
    float f;
    const char* s;
  };
  // Defaults are -7, -7.5 and "none"; each key answers only for its own type.
  const Case cases[] = {
      {"gold", 42, -7.5f, "none"},
      {"volume", -7, 0.75f, "none"},
      {"name", -7, -7.5f, "Ada"},
      {"missing", -7, -7.5f, "none"},
  };
  auto setAll = [] {
    P::SetInt("gold", 42);
    P::SetFloat("volume", 0.75f);
    P::SetString("name", "Ada");
  };
  // Runs in three states of the store with the same expectations. Reading a key as another type
  // must give the default: "gold" holds 42, so GetFloat gives -7.5 and GetString gives "none",
  // while HasKey is true whatever the type.
  auto checkAll = [&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.key);
      EXPECT_EQ(P::GetInt(c.key, -7), c.i);
      EXPECT_EQ(P::GetFloat(c.key, -7.5f), c.f);
      EXPECT_EQ(P::GetString(c.key, "none"), c.s);
      EXPECT_EQ(P::HasKey(c.key), std::string(c.key) != "missing");
    }
    EXPECT_EQ(P::GetInt("missing"), 0);
    EXPECT_EQ(P::GetFloat("missing"), 0.0f);
    EXPECT_EQ(P::GetString("missing"), "");
  };

  {
    SCOPED_TRACE("never opened: memory only");
    setAll();
    checkAll();
  }
  ASSERT_TRUE(P::Open(dir_));
  {
    SCOPED_TRACE("opened, not yet committed");
    EXPECT_FALSE(P::HasKey("gold")) << "a store starts from its file, not from memory";
    setAll();
    checkAll();
  }
  Reopen();
  {
    SCOPED_TRACE("after close and open");
    checkAll();
  }
}

TEST_F(PrefsTest, ValuesSurviveCloseAndOpenExactly) {
  using V = std::variant<int, float, std::string>;
  // Values at the edges of their types, text with a zero byte or UTF-8, and two awkward keys. The
  // key with quotes and SQL in it comes back intact only if keys are never pasted into a
  // statement.
  const std::vector<std::pair<std::string, V>> values = {
      {"int.min", INT_MIN},
      {"int.max", INT_MAX},
      {"int.zero", 0},
      {"float.tenth", 0.1f},
      {"float.negzero", -0.0f},
      {"float.max", std::numeric_limits<float>::max()},
      {"float.denorm", std::numeric_limits<float>::denorm_min()},
      {"float.inf", -std::numeric_limits<float>::infinity()},
      {"float.nan", std::numeric_limits<float>::quiet_NaN()},
      {"str.empty", std::string()},
      {"str.nul", std::string("a\0b", 3)},
      {"str.utf8", std::string("h\xc3\xa9llo \xe2\x9c\x93")},
      {"str.long", std::string(100000, 'x')},
      {"", std::string("empty key")},
      {"it's \"quoted\"; DROP TABLE prefs;--", 5},
  };
  ASSERT_TRUE(P::Open(dir_));
  for (const auto& [key, v] : values) {
    if (auto* i = std::get_if<int>(&v)) P::SetInt(key, *i);
    if (auto* f = std::get_if<float>(&v)) P::SetFloat(key, *f);
    if (auto* s = std::get_if<std::string>(&v)) P::SetString(key, *s);
  }
  Reopen();
  for (const auto& [key, v] : values) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(P::HasKey(key));
    if (auto* i = std::get_if<int>(&v)) {
      // The default differs from the ints stored above, so a value that was lost cannot pass as
      // one that was read.
      EXPECT_EQ(P::GetInt(key, 1), *i);
    }
    if (auto* f = std::get_if<float>(&v)) {
      // Compared as bits because NaN never equals itself, and -0.0 equals 0.0 although the sign
      // would be lost.
      EXPECT_EQ(std::bit_cast<uint32_t>(P::GetFloat(key, 1.0f)), std::bit_cast<uint32_t>(*f));
    }
    if (auto* s = std::get_if<std::string>(&v)) {
      EXPECT_EQ(P::GetString(key, "?"), *s);
    }
  }
}

TEST_F(PrefsTest, SettingAnotherTypeChangesTheKeysType) {
  struct Typed {
    const char* name;
    void (*set)(const std::string&);
    bool (*readable)(const std::string&);
  };
  const Typed types[] = {
      {"int", [](const std::string& k) { P::SetInt(k, 5); },
       [](const std::string& k) { return P::GetInt(k, -1) == 5; }},
      {"float", [](const std::string& k) { P::SetFloat(k, 5.5f); },
       [](const std::string& k) { return P::GetFloat(k, -1.0f) == 5.5f; }},
      {"string", [](const std::string& k) { P::SetString(k, "five"); },
       [](const std::string& k) { return P::GetString(k, "") == "five"; }},
  };
  ASSERT_TRUE(P::Open(dir_));
  // Committing the first type puts a row in the file, so the second goes over it.
  for (const Typed& from : types) {
    // Makes nine keys named after the change they go through, such as "int>float", including those
    // that keep their type.
    for (const Typed& to : types) from.set(std::string(from.name) + ">" + to.name);
  }
  P::Commit();
  for (const Typed& from : types) {
    for (const Typed& to : types) to.set(std::string(from.name) + ">" + to.name);
  }
  Reopen();
  Db db(DbPath(), SQLITE_OPEN_READONLY);
  for (const Typed& from : types) {
    for (const Typed& to : types) {
      std::string key = std::string(from.name) + ">" + to.name;
      SCOPED_TRACE(key);
      // Compares addresses to pick the one reader that should succeed. For "int>float" the float
      // reader must find 5.5, and the int and string readers must get their defaults.
      for (const Typed& t : types) EXPECT_EQ(t.readable(key), &t == &to) << t.name;
      EXPECT_EQ(db.One("SELECT type FROM prefs WHERE key = '" + key + "'"), to.name);
    }
  }
}

TEST_F(PrefsTest, DeletesApplyAtOnceAndPersist) {
  ASSERT_TRUE(P::Open(dir_));
  P::SetInt("a", 1);
  P::SetInt("b", 2);
  P::SetInt("c", 3);
  P::Commit();

  P::DeleteKey("a");
  EXPECT_FALSE(P::HasKey("a"));
  EXPECT_EQ(P::GetInt("a", -1), -1);
  P::SetInt("fresh", 1);  // set then deleted within one frame
  P::DeleteKey("fresh");
  P::DeleteKey("b");  // deleted then set again within one frame
  P::SetString("b", "back");
  // Deleting a key that does not exist must do no harm.
  P::DeleteKey("never-there");
  Reopen();
  EXPECT_FALSE(P::HasKey("a"));
  EXPECT_FALSE(P::HasKey("fresh"));
  EXPECT_EQ(P::GetString("b"), "back");
  EXPECT_EQ(P::GetInt("c"), 3);

  P::DeleteAll();
  for (const char* k : {"b", "c"}) EXPECT_FALSE(P::HasKey(k)) << k;
  P::SetInt("after", 9);  // same frame as the DeleteAll: must survive it
  Reopen();
  EXPECT_FALSE(P::HasKey("b"));
  EXPECT_FALSE(P::HasKey("c"));
  EXPECT_EQ(P::GetInt("after"), 9);
  P::Close();
  // Only "after" is left: the DeleteAll reached the file, and the set that followed it was written
  // after it, not wiped by it.
  EXPECT_EQ(Db(DbPath(), SQLITE_OPEN_READONLY).One("SELECT count(*) FROM prefs"), "1");
}

TEST_F(PrefsTest, FileHoldsOnePlainTableInWalMode) {
  const std::string folder = dir_ + "/deep/er/save";  // created on demand
  ASSERT_TRUE(P::Open(folder));
  EXPECT_EQ(P::Path(), folder + "/prefs.db");
  P::SetInt("gold", 12);
  P::SetFloat("volume", 0.5f);
  P::SetString("name", "Ada");
  P::Close();
  EXPECT_EQ(P::Path(), "");

  Db db(folder + "/prefs.db", SQLITE_OPEN_READONLY);
  // The text must match to the letter, as SQLite keeps the CREATE statement as it was written. Any
  // further table would show up as another row.
  EXPECT_EQ(db.Query("SELECT name, sql FROM sqlite_schema WHERE type = 'table'"),
            (std::vector<std::vector<std::string>>{
                {"prefs", "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)"}}));
  // The value column has no declared type, so SQLite applies no conversion and each value keeps
  // its own storage class; typeof shows this next to the type name stored in the row.
  EXPECT_EQ(db.Query("SELECT key, type, typeof(value), value FROM prefs ORDER BY key"),
            (std::vector<std::vector<std::string>>{{"gold", "int", "integer", "12"},
                                                   {"name", "string", "text", "Ada"},
                                                   {"volume", "float", "real", "0.5"}}));
  // WAL mode is recorded in the file itself, so a separate connection sees it.
  EXPECT_EQ(db.One("PRAGMA journal_mode"), "wal");
}

TEST_F(PrefsTest, ReadsRowsWrittenByOtherTools) {
  {
    Db db(DbPath());
    db.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)");
    db.Exec(
        "INSERT INTO prefs VALUES ('lives', 'int', 3), ('speed', 'float', 1.25),"
        " ('hero', 'string', 'Bo'), ('odd', 'blob', x'00'), ('big', 'int', 99999999999)");
  }
  LogCapture log;
  ASSERT_TRUE(P::Open(dir_));
  EXPECT_EQ(P::GetInt("lives"), 3);
  EXPECT_EQ(P::GetFloat("speed"), 1.25f);
  EXPECT_EQ(P::GetString("hero"), "Bo");
  // The stored 99999999999 does not fit an int and is clamped to the largest one instead of
  // wrapping round.
  EXPECT_EQ(P::GetInt("big"), INT_MAX);
  // A row whose type is not known is skipped with a warning, while the good rows around it still
  // load.
  EXPECT_FALSE(P::HasKey("odd"));
  EXPECT_TRUE(log.Has(LogLevel::Warning, {"unknown type"}));
  EXPECT_TRUE(AsideFiles().empty()) << "a readable file is never moved aside";
}

TEST_F(PrefsTest, WritesReachTheFileOnlyAtCommitAndEmptyCommitsWriteNothing) {
  ASSERT_TRUE(P::Open(dir_));
  P::SetInt("seed", 1);
  // Gives the file one row and the log some content, so that there is something to compare with
  // below.
  P::Commit();
  // Stays open for the whole test, because data_version can be compared only between reads on one
  // connection.
  Db other(DbPath(), SQLITE_OPEN_READONLY);
  auto rows = [&] { return other.One("SELECT count(*) FROM prefs"); };
  // data_version changes exactly when another connection has committed.
  auto version = [&] { return other.One("PRAGMA data_version"); };
  struct stat walBefore {};
  ASSERT_EQ(stat((DbPath() + "-wal").c_str(), &walBefore), 0);
  const std::string v0 = version();

  for (int i = 0; i < 100; ++i) P::Commit();
  P::SetInt("seed", 1);  // the value it already has
  P::Commit();
  // Save counts as idle here because the seed was committed but the test expects neither a new
  // commit nor any change to the log's size or time.
  P::Save();  // nothing new since the last checkpoint either
  struct stat walAfter {};
  ASSERT_EQ(stat((DbPath() + "-wal").c_str(), &walAfter), 0);
  EXPECT_EQ(version(), v0);
  EXPECT_EQ(walAfter.st_size, walBefore.st_size);
  EXPECT_EQ(walAfter.st_mtim.tv_nsec, walBefore.st_mtim.tv_nsec);
  EXPECT_EQ(walAfter.st_mtim.tv_sec, walBefore.st_mtim.tv_sec);

  P::SetInt("a", 1);
  P::SetInt("b", 2);
  // The two new keys are still in memory only; the reader goes on seeing the seed row.
  EXPECT_EQ(rows(), "1");
  EXPECT_EQ(version(), v0);
  P::Commit();
  // The seed plus "a" and "b", which arrive together in one commit.
  EXPECT_EQ(rows(), "3");
  const std::string v1 = version();
  EXPECT_NE(v1, v0);

  P::SetString("c", "x");
  EXPECT_EQ(rows(), "3");
  // Save writes pending changes itself, with no Commit before it.
  P::Save();
  EXPECT_EQ(rows(), "4");
  EXPECT_NE(version(), v1);
}

TEST_F(PrefsTest, OpeningAnotherFolderClosesTheFirst) {
  const std::string a = dir_ + "/a", b = dir_ + "/b";
  ASSERT_TRUE(P::Open(a));
  P::SetInt("x", 1);  // never committed by hand: closing must write it
  ASSERT_TRUE(P::Open(b));
  EXPECT_EQ(P::Path(), b + "/prefs.db");
  // The second store starts from its own file and takes nothing over from the first.
  EXPECT_FALSE(P::HasKey("x"));
  P::SetInt("y", 2);
  ASSERT_TRUE(P::Open(a));
  EXPECT_EQ(P::GetInt("x"), 1);
  EXPECT_FALSE(P::HasKey("y"));
  ASSERT_TRUE(P::Open(b));
  EXPECT_EQ(P::GetInt("y"), 2);
}

TEST_F(PrefsTest, UnusableFileIsMovedAsideAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    std::function<void(const std::string& db)> make;
  };
  const Case cases[] = {
      {"random bytes, with a -wal beside",
       [](const std::string& db) {
         WriteFile(db, RandomBytes(8192, 1));
         // The random log beside the file must move with it, or the fresh database would start
         // next to a log that is not its own.
         WriteFile(db + "-wal", RandomBytes(1000, 2));
       }},
      {"prefs table of the wrong shape",
       [](const std::string& db) {
         Db d(db);
         // A valid database, but with no type column, so its rows cannot be read as typed values.
         d.Exec("CREATE TABLE prefs(key TEXT, value)");
         d.Exec("INSERT INTO prefs VALUES ('gold', 5)");
       }},
      {"damaged pages",
       [](const std::string& db) {
         {
           // The inner scope closes the connection, so the whole database is in the file before
           // its bytes are read back.
           Db d(db);
           d.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)");
           d.Exec(
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 299)"
               " INSERT INTO prefs SELECT 'gold' || i, 'string', printf('%.100c', 'v') FROM n");
         }
         std::string bytes = ReadFile(db);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // Overwrites bytes 4096 to 12287, the second and third page. The first page, with the
         // header and the schema, stays whole, so the file still looks like a good database until
         // its rows are read.
         bytes.replace(4096, 2 * 4096, RandomBytes(2 * 4096, 3));
         WriteFile(db, bytes);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    P::Close();
    // Each case starts in an empty folder, so AsideFiles counts only what this case moved.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make(DbPath());
    // Taken before Open, to prove afterwards that the file was moved without a change to its
    // bytes.
    const std::string original = ReadFile(DbPath());
    const std::string originalWal = ReadFile(DbPath() + "-wal");
    const bool hadWal = fs::exists(DbPath() + "-wal");
    const auto before = std::time(nullptr);

    LogCapture log;
    ASSERT_TRUE(P::Open(dir_));
    EXPECT_TRUE(P::IsOpen());
    EXPECT_FALSE(P::HasKey("gold"));
    EXPECT_FALSE(P::HasKey("gold0"));

    std::vector<std::string> aside = AsideFiles();
    ASSERT_EQ(aside.size(), hadWal ? 2u : 1u);
    const std::string moved = dir_ + "/" + aside[0];
    // The name ends in the time of the move in whole seconds, which must lie between the moment
    // before Open and now. The first name is the database's, so nothing but digits follows the
    // prefix.
    const long long stamp = std::stoll(aside[0].substr(std::string("prefs.db.corrupt-").size()));
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, std::time(nullptr));
    EXPECT_EQ(ReadFile(moved), original) << "the bad file keeps its bytes";
    if (hadWal) {
      EXPECT_EQ(aside[1], aside[0] + "-wal");
      EXPECT_EQ(ReadFile(moved + "-wal"), originalWal);
    }
    EXPECT_TRUE(log.Has(LogLevel::Warning, {DbPath(), moved})) << "warning names both paths";

    P::SetInt("after", 1);
    Reopen();
    EXPECT_EQ(P::GetInt("after"), 1);
    // Opening the fresh store once more must not move anything aside again.
    EXPECT_EQ(AsideFiles().size(), aside.size()) << "the fresh store is good";
  }
}

TEST_F(PrefsTest, WhenNoStoreCanBeOpenedPrefsLiveInMemory) {
  const std::string blocker = dir_ + "/blocker";
  // A plain file stands where a folder is needed, so the folder cannot be created whatever rights
  // the test runs with.
  WriteFile(blocker, "not a folder");
  LogCapture log(/*quiet=*/true);
  EXPECT_FALSE(P::Open(blocker + "/save"));
  EXPECT_FALSE(P::IsOpen());
  EXPECT_EQ(P::Path(), "");
  EXPECT_TRUE(log.Has(LogLevel::Error, {blocker}));
  P::SetInt("gold", 3);
  // With no store behind them, Commit and Save must neither fail nor drop the values held in
  // memory.
  P::Commit();
  P::Save();
  EXPECT_EQ(P::GetInt("gold"), 3);
  P::DeleteAll();
  EXPECT_FALSE(P::HasKey("gold"));
  EXPECT_EQ(ReadFile(blocker), "not a folder");
}

TEST_F(PrefsTest, ReadableRowsAreKeptWhenTheFileGoesAside) {
  // A damaged index: the table itself still reads every row.
  {
    Db d(DbPath());
    d.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)");
    d.Exec(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 299)"
        " INSERT INTO prefs SELECT 'gold' || i, 'int', i FROM n");
    d.Exec("INSERT INTO prefs VALUES ('name', 'string', 'Ada'), ('volume', 'float', 0.5)");
  }
  // The TEXT primary key makes SQLite keep an index of its own, the only one in this database. Its
  // root page is the one to damage.
  const int indexPage = std::stoi(
      Db(DbPath(), SQLITE_OPEN_READONLY).One("SELECT rootpage FROM sqlite_schema WHERE type = 'index'"));
  std::string bytes = ReadFile(DbPath());
  // SQLite numbers pages from 1, so page n starts at byte (n - 1) * 4096; page 3, for example,
  // starts at 8192.
  bytes.replace(static_cast<size_t>(indexPage - 1) * 4096, 4096, RandomBytes(4096, 9));
  WriteFile(DbPath(), bytes);

  LogCapture log;
  ASSERT_TRUE(P::Open(dir_));
  EXPECT_EQ(AsideFiles().size(), 1u);
  // 300 numbered rows plus "name" and "volume".
  EXPECT_TRUE(log.Has(LogLevel::Warning, {"kept 302 row(s)"}));
  EXPECT_EQ(P::GetInt("gold0", -1), 0);
  EXPECT_EQ(P::GetInt("gold299", -1), 299);
  EXPECT_EQ(P::GetString("name"), "Ada");
  EXPECT_EQ(P::GetFloat("volume"), 0.5f);
  P::Close();
  EXPECT_EQ(Db(DbPath(), SQLITE_OPEN_READONLY).One("SELECT count(*) FROM prefs"), "302")
      << "the kept rows are in the fresh file";
  // The rows now sit in a newly built database whose structure checks out, not in a patched copy
  // of the damaged one.
  EXPECT_EQ(Db(DbPath(), SQLITE_OPEN_READONLY).One("PRAGMA quick_check"), "ok");
}

TEST_F(PrefsTest, SalvageReadsRowByRowPastADamagedTablePage) {
  {
    Db d(DbPath());
    d.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)");
    d.Exec(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2004)"
        " INSERT INTO prefs SELECT printf('k%04d', i), 'int', i FROM n");
  }
  // The table page holding row k1000 (its record reads key then type; the index's
  // does not), in the middle of the table.
  std::string bytes = ReadFile(DbPath());
  const size_t at = bytes.find("k1000int");
  ASSERT_NE(at, std::string::npos);
  // Rounds down to a page counted from 0, so multiplying by 4096 gives the byte where that page
  // starts.
  const size_t page = at / 4096;
  const std::string original = bytes.substr(page * 4096, 4096);
  int onPage = 0;
  // Counts the rows about to be destroyed. A record holds a key such as "k1000" directly before
  // its type, so an "int" counts when a 'k' stands five bytes earlier; the check on i keeps that
  // look back inside the page.
  for (size_t i = 0; (i = original.find("int", i)) != std::string::npos; i += 3) onPage += i >= 5 && original[i - 5] == 'k';
  bytes.replace(page * 4096, 4096, RandomBytes(4096, 20));
  WriteFile(DbPath(), bytes);

  LogCapture log(/*quiet=*/true);
  ASSERT_TRUE(P::Open(dir_));
  EXPECT_EQ(AsideFiles().size(), 1u);
  int kept = 0;
  // Adds one for each of the 2005 keys, k0000 to k2004, that came through.
  for (int i = 0; i < 2005; ++i) kept += P::HasKey(fmt::format("k{:04d}", i));
  EXPECT_EQ(kept, 2005 - onPage) << "only the damaged page's rows are lost";
  // Makes sure the damage was real: had the page held few rows, the sum above would prove little.
  EXPECT_GT(onPage, 100);
  EXPECT_TRUE(log.Has(LogLevel::Warning, {fmt::format("kept {} row(s)", kept)}));
  EXPECT_EQ(P::GetInt("k0000", -1), 0);
  EXPECT_EQ(P::GetInt("k2004", -1), 2004) << "rows past the damage are read";
}

TEST_F(PrefsTest, AnExtraColumnIsUsedInPlace) {
  {
    Db d(DbPath());
    d.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value, note TEXT)");
    d.Exec("INSERT INTO prefs VALUES ('lives', 'int', 3, 'from a newer tool')");
  }
  ASSERT_TRUE(P::Open(dir_));
  // More columns than needed are accepted, whereas a table without the type column goes aside.
  EXPECT_TRUE(AsideFiles().empty());
  EXPECT_EQ(P::GetInt("lives"), 3);
  // Inserting a new row must work although the table has a fourth column that PlayerPrefs does not
  // fill.
  P::SetInt("gems", 7);
  Reopen();
  EXPECT_EQ(P::GetInt("gems"), 7);
  EXPECT_EQ(P::GetInt("lives"), 3);
}

// Stores a small profile in prefs.db with a plain connection.
void WriteProfile(const std::string& path) {
  // This is the only connection, so closing it on return folds the log into prefs.db. The tests
  // can then compare that one file byte for byte.
  Db d(path);
  d.Exec("PRAGMA journal_mode=WAL");
  d.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)");
  d.Exec("INSERT INTO prefs VALUES ('level', 'int', 30), ('name', 'string', 'Ada')");
}

class PrefsFaultTest : public PrefsTest {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    // Comes after the base SetUp, which closes any store, so the stores these tests open go
    // through the faulty file layer.
    fault_vfs::Install();
  }
  void TearDown() override {
    // An open store still uses the installed file layer, so it is closed before that layer is
    // taken away; the base class then removes the folder.
    P::Close();
    fault_vfs::Uninstall();
    PrefsTest::TearDown();
  }
  fault_vfs::Faults& faults = fault_vfs::Get();
};

// A new store is set up without waiting for the disk (nothing in it to lose yet); an
// existing one still opens without a sync, and the first Save syncs what the new one holds.
TEST_F(PrefsFaultTest, ANewStoreIsCreatedWithoutASyncAndItsFirstSaveSyncs) {
  ASSERT_FALSE(fs::exists(DbPath()));
  ASSERT_TRUE(P::Open(dir_));
  EXPECT_EQ(faults.syncs, 0) << "creating the store";
  P::SetInt("level", 1);
  P::Save();
  EXPECT_GT(faults.syncs, 0);
  EXPECT_TRUE(P::Close());
  // The counter is never reset, so later steps compare with a value noted earlier.
  const int afterSave = faults.syncs;
  ASSERT_TRUE(P::Open(dir_));
  EXPECT_EQ(faults.syncs, afterSave) << "opening the existing store";
  EXPECT_EQ(P::GetInt("level"), 1);
  // From here on the check uses the ordinary file layer. TearDown calls Uninstall again, so it has
  // to bear being called twice.
  fault_vfs::Uninstall();
  Db other(DbPath(), SQLITE_OPEN_READONLY);
  EXPECT_EQ(other.One("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(other.One("SELECT value FROM prefs WHERE key = 'level'"), "1");
}

// A quit writes the last commits to the log without a sync and leaves the log for the
// next start, which reads them and goes on appending, still without a sync; Save is
// where the log is synced and folded into the file.
TEST_F(PrefsFaultTest, OnlySaveSyncsAndWhatAQuitLeavesInTheLogTheNextStartReads) {
  ASSERT_TRUE(P::Open(dir_));
  P::SetInt("level", 1);
  P::Commit();  // a new log: its header is synced once
  // Noted after the first commit, whose sync of the new log's header is allowed; from here to the
  // Save the count must stand still.
  const int afterFirst = faults.syncs;
  P::SetInt("level", 2);
  EXPECT_TRUE(P::Close());
  EXPECT_EQ(faults.syncs, afterFirst) << "the quit";
  // The second value is only in this log now, so the next Open must read the log to find 2.
  EXPECT_TRUE(fs::exists(DbPath() + "-wal"));

  ASSERT_TRUE(P::Open(dir_));
  EXPECT_EQ(P::GetInt("level"), 2);
  P::SetString("name", "Ada");
  P::Commit();
  EXPECT_EQ(faults.syncs, afterFirst) << "a commit on the kept log";
  P::Save();
  EXPECT_GT(faults.syncs, afterFirst);
  EXPECT_TRUE(P::Close());

  // A long log is folded in at the quit all the same, so a start never reads much of it.
  for (int commits : {200, 300}) {
    SCOPED_TRACE(commits);
    ASSERT_TRUE(P::Open(dir_));
    for (int i = 0; i < commits; ++i) {
      P::SetInt("level", i);
      P::Commit();
    }
    const int before = faults.syncs;
    EXPECT_TRUE(P::Close());
    // Folding the log in needs syncs, so the count rises in the long round only, and the log is
    // then gone.
    EXPECT_EQ(faults.syncs > before, commits == 300);
    EXPECT_EQ(fs::exists(DbPath() + "-wal"), commits == 200);
  }
  fault_vfs::Uninstall();
  Db other(DbPath(), SQLITE_OPEN_READONLY);
  EXPECT_EQ(other.One("SELECT value FROM prefs WHERE key = 'level'"), "299");
  EXPECT_EQ(other.One("SELECT value FROM prefs WHERE key = 'name'"), "Ada");
}

TEST_F(PrefsFaultTest, AFullDiskAtStartKeepsTheFileAndWritesOnceThereIsRoom) {
  WriteProfile(DbPath());
  const std::string original = ReadFile(DbPath());
  faults.full = true;
  LogCapture log(/*quiet=*/true);
  // Open reports failure because it cannot write, even though the values could be read.
  EXPECT_FALSE(P::Open(dir_));
  EXPECT_FALSE(P::IsOpen());
  EXPECT_TRUE(AsideFiles().empty()) << "a healthy file never goes aside";
  EXPECT_TRUE(log.Has(LogLevel::Warning, {DbPath(), "stays where it is"}));
  EXPECT_EQ(P::GetInt("level"), 30) << "the session plays the stored profile";
  P::SetInt("level", 31);
  P::Commit();
  P::Save();
  // The change to 31 stays pending after the failed Commit and Save; Unsaved is how a caller
  // learns that.
  EXPECT_TRUE(P::Unsaved());
  EXPECT_EQ(ReadFile(DbPath()), original);

  faults.full = false;
  // Save tries to open the store again and, once it is open, writes what was pending, with no new
  // call to Open.
  P::Save();
  EXPECT_TRUE(P::IsOpen());
  EXPECT_FALSE(P::Unsaved());
  EXPECT_TRUE(P::Close());
  fault_vfs::Uninstall();
  ASSERT_TRUE(P::Open(dir_));
  EXPECT_EQ(P::GetInt("level"), 31);
  EXPECT_EQ(P::GetString("name"), "Ada");
}

TEST_F(PrefsFaultTest, ADiskThatFillsDuringPlayKeepsTheChangesUntilItCanWrite) {
  WriteProfile(DbPath());
  ASSERT_TRUE(P::Open(dir_));
  LogCapture log(/*quiet=*/true);
  faults.full = true;
  P::SetInt("level", 31);
  // Each of these fails and keeps the change for the next try, but only the first failure is
  // logged.
  for (int i = 0; i < 5; ++i) P::Commit();
  EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one line, not one per frame";
  EXPECT_TRUE(P::Unsaved());
  faults.full = false;
  P::Save();
  EXPECT_FALSE(P::Unsaved());
  EXPECT_TRUE(log.Has(LogLevel::Log, {"works again"}));
  Reopen();
  EXPECT_EQ(P::GetInt("level"), 31);
}

TEST_F(PrefsFaultTest, AStoreThatCannotBeReadAtStartIsNeverOverwrittenWithDefaults) {
  WriteProfile(DbPath());
  // Unlike a full disk, this also stops reading, so the stored profile is unknown during the
  // session.
  faults.ioError = true;
  LogCapture log(/*quiet=*/true);
  EXPECT_FALSE(P::Open(dir_));
  EXPECT_TRUE(AsideFiles().empty());
  EXPECT_TRUE(log.Has(LogLevel::Warning, {"starts from defaults"}));
  EXPECT_FALSE(P::HasKey("level"));
  P::SetInt("level", 1);  // what a game on an empty profile writes
  P::SetInt("fresh", 5);
  P::Save();
  faults.ioError = false;
  // Now the file can be read and the two sides are merged. "level" is 30 in the file and 1 in
  // memory, and the file wins; "fresh" exists only in memory and is added.
  P::Save();
  ASSERT_TRUE(P::IsOpen());
  EXPECT_EQ(P::GetInt("level"), 30) << "the stored profile wins over one played blind";
  EXPECT_EQ(P::GetInt("fresh"), 5) << "keys the file never had are written";
  Reopen();
  EXPECT_EQ(P::GetInt("level"), 30);
  EXPECT_EQ(P::GetInt("fresh"), 5);
}

TEST_F(PrefsFaultTest, AReadOnlyStoreIsReadAndItsLostWritesAreReported) {
  WriteProfile(DbPath());
  const std::string original = ReadFile(DbPath());
  faults.readOnly = true;
  {
    LogCapture log(/*quiet=*/true);
    EXPECT_FALSE(P::Open(dir_));
    EXPECT_TRUE(log.Has(LogLevel::Warning, {DbPath(), "read-only"}));
    EXPECT_EQ(P::GetInt("level"), 30);
    // Close reports whether changes were lost, not whether the store was writable, so a session
    // that only read ends in success.
    EXPECT_TRUE(P::Close()) << "nothing changed, nothing lost";
  }
  {
    LogCapture log(/*quiet=*/true);
    EXPECT_FALSE(P::Open(dir_));
    P::SetInt("level", 31);
    P::Commit();
    EXPECT_EQ(P::GetInt("level"), 31);
    // The new level could be read all through the session, but at the end it has nowhere to go.
    EXPECT_FALSE(P::Close()) << "the change could not be written";
    EXPECT_TRUE(log.Has(LogLevel::Error, {"lost"}));
  }
  EXPECT_TRUE(AsideFiles().empty()) << "nothing tries to move a healthy read-only file";
  EXPECT_EQ(ReadFile(DbPath()), original);
}

// Another program that writes `sql` and keeps the store locked until it is dropped.
std::unique_ptr<Db> HoldLocked(const std::string& path, const std::string& sql) {
  // The caller owns the lock through this pointer: resetting it closes the connection and lets the
  // store in.
  auto other = std::make_unique<Db>(path);
  // Has to come before the transaction, since it decides whether the lock is kept at the commit.
  other->Exec("PRAGMA locking_mode=EXCLUSIVE");
  other->Exec("BEGIN EXCLUSIVE");
  other->Exec(sql);
  other->Exec("COMMIT");  // exclusive mode keeps the lock after the commit
  return other;
}

TEST_F(PrefsTest, AStoreLockedAtStartIsRetriedAndItsValuesWin) {
  WriteProfile(DbPath());
  auto other = HoldLocked(DbPath(), "UPDATE prefs SET value = 40 WHERE key = 'level'");
  LogCapture log(/*quiet=*/true);
  EXPECT_FALSE(P::Open(dir_));
  EXPECT_TRUE(AsideFiles().empty());
  // A locked store cannot be read either, so the session starts empty, not with the stored level.
  EXPECT_FALSE(P::HasKey("level"));
  P::SetInt("level", 1);
  P::SetInt("fresh", 5);
  P::Commit();
  other.reset();
  P::Save();
  ASSERT_TRUE(P::IsOpen());
  // The other program's 40 is what the file held when it came free, so it beats both the earlier
  // 30 and the session's 1.
  EXPECT_EQ(P::GetInt("level"), 40);
  EXPECT_EQ(P::GetInt("fresh"), 5);
  EXPECT_FALSE(P::Close()) << "the session's level was dropped: the run must not report success";
}

// Counters named by the rule keep the larger progress; other keys keep the stored value.
class CounterRule final : public PrefsMergeRule {
 public:
  PrefsMerge RuleFor(const std::string& key) const override {
    // rfind with position 0 tests for a prefix: "count_gem" matches, while "my_count_gem" would
    // not.
    return key.rfind("count_", 0) == 0 ? PrefsMerge::KeepLarger : PrefsMerge::KeepStored;
  }
};

TEST_F(PrefsTest, AStoreLockedAtStartMergesCountersByTheLargerProgress) {
  {
    Db d(DbPath());
    d.Exec("PRAGMA journal_mode=WAL");
    d.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)");
    d.Exec("INSERT INTO prefs VALUES ('count_level', 'int', 3), ('count_gem', 'int', 500),"
           " ('count_text', 'string', '7'), ('name', 'string', 'Ada')");
  }
  // Static because PlayerPrefs is handed its address, so the rule must live for as long as it is
  // set.
  static const CounterRule rule;
  P::SetMergeRule(&rule);
  struct Case {
    const char* key;
    int mine;
    int want;
  };
  // A win beyond the stored level is kept; a smaller count loses to the larger stored one.
  const Case cases[] = {{"count_level", 4, 4}, {"count_gem", 100, 500}, {"count_new", 2, 2}};
  auto other = HoldLocked(DbPath(), "UPDATE prefs SET value = 'Bo' WHERE key = 'name'");
  LogCapture log(/*quiet=*/true);
  EXPECT_FALSE(P::Open(dir_));
  for (const Case& c : cases) P::SetInt(c.key, c.mine);
  // The rule says to keep the larger, but there is no larger between the text '7' and the number
  // 9, so the stored text stays.
  P::SetInt("count_text", 9);  // the stored value is not an int: it stays
  P::Commit();
  other.reset();
  P::Save();
  ASSERT_TRUE(P::IsOpen());
  // 4 beats the stored 3, 100 loses to the stored 500, and 2 has no stored value to meet and is
  // written.
  for (const Case& c : cases) EXPECT_EQ(P::GetInt(c.key, -1), c.want) << c.key;
  EXPECT_EQ(P::GetString("count_text"), "7");
  EXPECT_FALSE(P::Close()) << "count_text's change was dropped";
  // Of the four changes only count_text counts as replaced. count_gem lost as well, but under its
  // rule the larger progress was kept, so it is no loss.
  EXPECT_TRUE(log.Has(LogLevel::Error, {"replace 1 change(s)"}));
  ASSERT_TRUE(P::Open(dir_));
  for (const Case& c : cases) EXPECT_EQ(P::GetInt(c.key, -1), c.want) << c.key;
  P::Close();

  // Every change won or matched: the run reports success.
  {
    auto again = HoldLocked(DbPath(), "UPDATE prefs SET value = 'Ada' WHERE key = 'name'");
    EXPECT_FALSE(P::Open(dir_));
    // The last round stored 4, so this wins; the name set next equals the stored one and conflicts
    // with nothing.
    P::SetInt("count_level", 5);
    P::SetString("name", "Ada");
    P::Commit();
    again.reset();
    P::Save();
    EXPECT_EQ(P::GetInt("count_level"), 5);
    EXPECT_TRUE(P::Close());
  }
  // The rule is shared by the whole process, so it is taken out again for the tests that follow.
  P::SetMergeRule(nullptr);
}

TEST_F(PrefsTest, SaveNeverWaitsForAHeldStoreAndSyncsOnceItCommits) {
  ASSERT_TRUE(P::Open(dir_));
  P::SetInt("gold", 1);
  P::Save();
  // Shared with the thread below, whose copy of the pointer keeps the connection alive while it
  // runs.
  auto other = std::make_shared<Db>(DbPath());
  // Takes the write lock at once, where a plain BEGIN would wait for the first write.
  other->Exec("BEGIN IMMEDIATE");
  LogCapture log(/*quiet=*/true);
  // The lock goes soon after Save starts: a Save that waited would get it and write.
  std::thread release([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other->Exec("COMMIT");
  });
  P::SetInt("gold", 2);
  P::Save();
  EXPECT_TRUE(P::Unsaved()) << "the save waits for a later frame, not in this one";
  // Waits until the lock is surely gone, so the Commit that follows cannot find the store still
  // held.
  release.join();
  // A plain Commit finishes the Save put off above, its sync and fold into the file included, so
  // the caller need not call Save again.
  P::Commit();
  EXPECT_FALSE(P::Unsaved());
  EXPECT_EQ(other->One("SELECT value FROM prefs WHERE key = 'gold'"), "2");
  // The file alone (the log not read) holds the change: the deferred sync happened.
  EXPECT_EQ(Db("file:" + DbPath() + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI)
                .One("SELECT value FROM prefs WHERE key = 'gold'"),
            "2");
}

TEST_F(PrefsTest, ABusyStoreDuringPlayIsRetriedOnALaterFrameWithoutWaiting) {
  ASSERT_TRUE(P::Open(dir_));
  P::SetInt("gold", 1);
  P::Commit();
  Db other(DbPath());
  other.Exec("BEGIN IMMEDIATE");  // another program holds the write lock
  LogCapture log(/*quiet=*/true);
  P::SetInt("gold", 2);
  // A steady clock, so a change of the system time cannot upset the measurement.
  const auto start = std::chrono::steady_clock::now();
  P::Commit();
  P::Commit();
  // The busy time-out is 2 s: waiting for it would take at least that.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_TRUE(P::Unsaved());
  // Reads come from memory and give the new value while the file still holds 1.
  EXPECT_EQ(P::GetInt("gold"), 2);
  other.Exec("COMMIT");
  P::Commit();
  EXPECT_FALSE(P::Unsaved());
  EXPECT_EQ(other.One("SELECT value FROM prefs WHERE key = 'gold'"), "2");
}

// Sets (or, for nullptr, unsets) environment variables and puts them back afterwards.
class EnvGuard {
 public:
  void Set(const char* name, const char* value) {
    // Only the first Set of a name records the old value. A second one would otherwise save the
    // test's own value and put that back at the end.
    if (saved_.end() == std::find_if(saved_.begin(), saved_.end(),
                                     [&](const auto& s) { return s.first == name; })) {
      const char* old = std::getenv(name);
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvGuard() {
    // Set finds each of these names already saved, so it does not add to saved_ while this loop
    // walks over it. An empty optional unsets the variable again.
    for (const auto& [name, value] : saved_) Set(name.c_str(), value ? value->c_str() : nullptr);
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(UserDataFolderTest, PicksTheFirstSetSource) {
  // A null pointer leaves the variable unset and "" sets it to nothing; both pass the choice on to
  // the next source. The override and GAME_DATA_DIR are used as they stand, while the other two
  // get the game's name added, without a doubled slash for "/x/".
  struct Case {
    const char* override;
    const char* gameDataDir;
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/o", "/g", "/x", "/h", "/o"},
      {"", "/g", "/x", "/h", "/g"},
      {"", nullptr, "/x", "/h", "/x/Keep"},
      {"", "", "/x/", "/h", "/x/Keep"},
      {"", nullptr, nullptr, "/h", "/h/.local/share/Keep"},
      {"", "", "", "/h", "/h/.local/share/Keep"},
  };
  for (const Case& c : cases) {
    // Made anew in each round, so the real environment is back before the next case.
    EnvGuard env;
    env.Set("GAME_DATA_DIR", c.gameDataDir);
    env.Set("XDG_DATA_HOME", c.xdg);
    env.Set("HOME", c.home);
    EXPECT_EQ(UserDataFolder("Keep", c.override), c.expected)
        << "override=" << c.override << " GAME_DATA_DIR=" << (c.gameDataDir ? c.gameDataDir : "-")
        << " XDG_DATA_HOME=" << (c.xdg ? c.xdg : "-");
  }
}

// A child plays frames until it is killed at a random moment; the store must hold a
// whole frame, never part of one, and never lose a frame whose Commit returned.
TEST_F(PrefsTest, KilledProcessKeepsWholeCommittedFrames) {
  // The seed fixes the sequence of delays, yet where a kill lands in the child's work still varies
  // with the machine.
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> killAfterMs(1, 20);
  // The highest frame the child has reported over all rounds. Together with stored, the frame last
  // found in the file, it gives the bounds for the next round.
  int maxReported = 0;
  int stored = 0;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    P::Close();  // the child opens its own connection after the fork
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      // The child leaves through _exit, so it does not run the exit handlers or flush the buffers
      // it copied from the test process. Each code names the step that ended it.
      if (!P::Open(dir_)) _exit(3);
      // Goes on from the stored frame, so numbers rise across rounds and can be compared between
      // them.
      int frame = P::GetInt("frame");
      // Ends the child by itself if the parent fails before it can kill it.
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (std::chrono::steady_clock::now() < giveUp) {
        ++frame;
        const int gold = frame % 1000;
        P::SetInt("gold", gold);
        // Gold and spent always add up to 1000 within a frame: frame 1234 gives 234 and 766. A mix
        // of two frames would break the sum or disagree with the note.
        P::SetInt("spent", 1000 - gold);
        P::SetString("note", "frame " + std::to_string(frame));
        P::SetInt("frame", frame);
        P::Commit();
        // Sent only after Commit has returned, so each number that arrives stands for a frame the
        // store must not lose.
        if (write(fds[1], &frame, sizeof frame) != static_cast<ssize_t>(sizeof frame)) _exit(4);
      }
      _exit(5);
    }
    // While the parent held this end open, the read loop below would wait for more data and never
    // see the end.
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(rng)));
    // SIGKILL cannot be caught, so the child has no chance to clean up. What it had already
    // written stays with the system, so commits made without a sync survive this, unlike a power
    // cut.
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    int reportedNow = 0;
    // The child is dead by now, so this drains what is left in the pipe and stops at its end; the
    // last number read is the highest.
    for (int frame = 0; read(fds[0], &frame, sizeof frame) == static_cast<ssize_t>(sizeof frame);) {
      reportedNow = frame;
    }
    close(fds[0]);
    const int startedFrom = std::max(maxReported, stored);
    maxReported = std::max(maxReported, reportedNow);

    LogCapture log;
    ASSERT_TRUE(P::Open(dir_));
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
    stored = P::GetInt("frame");
    const int gold = P::GetInt("gold", -1);
    // With nothing stored yet both reads give their default of -1, which makes -2.
    EXPECT_EQ(gold + P::GetInt("spent", -1), stored == 0 ? -2 : 1000) << "torn frame";
    if (stored > 0) {
      EXPECT_EQ(gold, stored % 1000);
      EXPECT_EQ(P::GetString("note"), "frame " + std::to_string(stored));
    }
    EXPECT_GE(stored, maxReported) << "a reported frame was lost";
    // At most one frame can be committed without its report reaching us.
    EXPECT_LE(stored, std::max(startedFrom, reportedNow) + 1);
  }
  // Over 30 rounds this asks for more than one reported frame a round on average.
  EXPECT_GT(maxReported, 30) << "the child barely ran; the test proved little";
}

}  // namespace
}  // namespace engine
