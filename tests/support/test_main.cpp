#include <gtest/gtest.h>

#include "engine/core/log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Keep the test output readable; tests that care about log lines add a sink.
  engine::Log::SetMinimumStderrLevel(engine::LogLevel::Error);
  return RUN_ALL_TESTS();
}
