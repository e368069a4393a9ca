#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "foundation/framework/Port.h"

namespace {

class Greeter {
 public:
  static constexpr const char* kPortName = "Greeter";
  virtual ~Greeter() = default;
  virtual int Answer() { return 0; }
};

class Loud final : public Greeter {
 public:
  int Answer() override { return 42; }
};

// A missing install is a wiring fault: a debug build stops on it; a release build logs
// it once and answers with the quiet default.
TEST(PortTest, AMissingInstallStopsADebugBuildAndIsLoggedOnceInRelease) {
  std::vector<std::string> errors;
  engine::Connection sink = engine::Log::Listen([&](engine::LogLevel l, std::string_view m) {
    if (l >= engine::LogLevel::Error) errors.emplace_back(m);
  });
  EXPECT_DEBUG_DEATH(EXPECT_EQ(Port<Greeter>::Get().Answer(), 0), "before its install");
#ifdef NDEBUG
  EXPECT_EQ(Port<Greeter>::Get().Answer(), 0);
  EXPECT_EQ(errors, (std::vector<std::string>{"Greeter is asked before anything installed it"}));
#endif
  Loud loud;
  Port<Greeter>::Install(&loud);
  EXPECT_EQ(Port<Greeter>::Get().Answer(), 42);
  Port<Greeter>::Install(nullptr);
}

}  // namespace
