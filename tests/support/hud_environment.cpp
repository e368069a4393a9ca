#include <gtest/gtest.h>

#include "support/hud_spy.h"

// The match's tests watch what it asks of the HUD through a recording HUD in front of
// the screens' one.
namespace {
class HudEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { hud_spy::Install(); }
};
const auto* const kHud = ::testing::AddGlobalTestEnvironment(new HudEnvironment);
}  // namespace
