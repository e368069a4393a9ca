// The log file stays bounded: long lines are cut and the file rotates at its size,
// keeping one old file.
#include "engine/core/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::path(::testing::TempDir()) / "log-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    Log::SetStderr(false);
  }
  void TearDown() override {
    Log::SetFile("");
    Log::SetStderr(true);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string path() const { return dir_ + "/game.log"; }
  std::string dir_;
};

TEST_F(LogFileTest, ALongLineIsCutAndSaysHowMuchWasLeftOut) {
  Log::SetFile(path());
  const std::string huge(10 * 1024 * 1024, 'x');
  Log::Warning("bad value \"{}\"", huge);
  Log::SetFile("");
  const auto size = fs::file_size(path());
  EXPECT_LT(size, Log::kMaxLineBytes + 100);
  EXPECT_EQ(Log::Prefix("abcdef", 3), "abc... (3 more bytes)");
  EXPECT_EQ(Log::Prefix("abc", 3), "abc");
}

TEST_F(LogFileTest, TheFileRotatesAtItsSizeKeepingOneOldFile) {
  const std::string line(1000, 'y');
  Log::SetFile(path());
  const long lines = Log::kRotateBytes / 1000 * 3;  // enough for three files
  for (long i = 0; i < lines; ++i) Log::Info("{}", line);
  Log::SetFile("");
  ASSERT_TRUE(fs::exists(path() + ".1"));
  EXPECT_FALSE(fs::exists(path() + ".2"));
  EXPECT_LE(fs::file_size(path()), static_cast<uintmax_t>(Log::kRotateBytes + 2000));
  EXPECT_LE(fs::file_size(path() + ".1"), static_cast<uintmax_t>(Log::kRotateBytes + 2000));
  EXPECT_GE(fs::file_size(path() + ".1"), static_cast<uintmax_t>(Log::kRotateBytes));

  // A start with a file already past the size (an older build's) begins a new one.
  fs::remove(path() + ".1");
  { std::ofstream(path()) << std::string(static_cast<size_t>(Log::kRotateBytes) + 1, 'z'); }
  Log::SetFile(path());
  Log::Info("new start");
  Log::SetFile("");
  EXPECT_LT(fs::file_size(path()), 100u);
  EXPECT_EQ(fs::file_size(path() + ".1"), static_cast<uintmax_t>(Log::kRotateBytes + 1));
}

}  // namespace
}  // namespace engine
