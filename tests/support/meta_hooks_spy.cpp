/*
 * Takes the place of the menu and shop hooks and writes their calls into one shared record,
 * forwarding nothing. The environment is registered during static initialisation, so the hooks are
 * in place before the first test starts.
 */
#include "meta_hooks_spy.h"

#include <gtest/gtest.h>

#include "meta/rewards/MenuHooks.h"
#include "meta/shop/ShopHooks.h"

namespace meta_hooks_spy {
namespace {

class RecordingMenu final : public MenuHooks {
 public:
  void PlayFx(int index) override { Record().fx.push_back(index); }
  void StartMenuTutorial() override { ++Record().menuTutorials; }
  // The three flags are dropped: a test sees how many claims came, not their kind.
  void RewardClaimed(bool, bool, bool) override { ++Record().rewardClaims; }
};

class RecordingShop final : public ShopHooks {
 public:
  void ShowNotice(const std::string& text) override { Record().notices.push_back(text); }
};

class HooksEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { Install(); }
};
const auto* const kHooks = ::testing::AddGlobalTestEnvironment(new HooksEnvironment);

}  // namespace

HooksRecord& Record() {
  static HooksRecord record;
  return record;
}

void Reset() { Record() = HooksRecord{}; }

void Install() {
  static RecordingMenu menu;
  static RecordingShop shop;
  MenuHooks::Install(&menu);
  ShopHooks::Install(&shop);
}
}  // namespace meta_hooks_spy
