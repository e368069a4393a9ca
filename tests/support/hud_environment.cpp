#include <gtest/gtest.h>

#include "screens/hud/MatchScreens.h"

// The match's tests watch what it asks of the HUD through the screens' records.
namespace {
class HudEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { match_screens::InstallHud(); }
};
const auto* const kHud = ::testing::AddGlobalTestEnvironment(new HudEnvironment);
}  // namespace
