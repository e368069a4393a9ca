/*
 * Checks which source wins when a remote-config value is read: the stored copy, the caller's
 * default or the default declared on the component. Typed reads and string reads rank the two
 * defaults differently, so they have separate tests. The last test follows a fetch that fails,
 * whose answer is queued and arrives in a later frame.
 */
#include <gtest/gtest.h>

#include "sdk/support/sdk_fixture.h"

using namespace sdk_test;

namespace {

class RemoteConfigStandInTest : public SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    engine::GameObject* g = nullptr;
    {
      // The declared defaults are assigned inside the scope, before Wake, so the manager already
      // has them when it wakes.
      engine::BuildScope scope;
      g = engine::GameObject::Create("remote");
      g->AddComponent<MainThreadExecutor>();
      auto* rc = g->AddComponent<RemoteConfigManager>();
      rc->defaultValues = std::make_shared<RemoteConfigDefaultSettings>();
      rc->defaultValues->remoteDefaults = {{"long_key", RemoteParamType::Long, " 42 "},
                                           {"bad_long", RemoteParamType::Long, "4x"},
                                           {"dbl", RemoteParamType::Double, "1.5"},
                                           {"flag", RemoteParamType::Boolean, "TRUE"},
                                           {"text", RemoteParamType::String, "declared"}};
    }
    engine::BuildScope::Wake(g);
  }
};

TEST_F(RemoteConfigStandInTest, TypedReadsFallFromStoredCopyToCallerDefaultToDeclaredDefault) {
  // The declared text is " 42 ", so the blanks around a number are dropped before it is parsed.
  EXPECT_EQ(RemoteConfigManager::GetLong("long_key"), 42);
  EXPECT_EQ(RemoteConfigManager::GetLong("long_key", 7), 7) << "the caller's default wins over the declared one";
  EXPECT_EQ(RemoteConfigManager::GetLong("bad_long"), 0) << "an unparsable declared default is skipped";
  EXPECT_DOUBLE_EQ(RemoteConfigManager::GetDouble("dbl"), 1.5);
  EXPECT_TRUE(RemoteConfigManager::GetBoolean("flag"));
  SetRemote("long_key", "abc");
  EXPECT_EQ(RemoteConfigManager::GetLong("long_key", 3), 3) << "an unparsable stored copy gives the default";
  SetRemote("long_key", "12");
  EXPECT_EQ(RemoteConfigManager::GetLong("long_key", 3), 12);
  // With a caller default of true, "off" proves that the stored copy is used, while "maybe" is no
  // known word and falls back to true.
  for (auto [text, expected] : {std::pair{"Yes", true}, {"off", false}, {"maybe", true}}) {
    SetRemote("flag", text);
    EXPECT_EQ(RemoteConfigManager::GetBoolean("flag", true), expected) << text;
  }
}

TEST_F(RemoteConfigStandInTest, StringsPreferTheDeclaredDefaultOverTheCallers) {
  EXPECT_EQ(RemoteConfigManager::GetString("text", "caller"), "declared");
  EXPECT_EQ(RemoteConfigManager::GetString("none", "caller"), "caller");
  // A string read of a Long entry gives its declared text without the blanks.
  EXPECT_EQ(RemoteConfigManager::GetString("long_key", ""), "42");
  SetRemote("text", "stored");
  EXPECT_EQ(RemoteConfigManager::GetString("text", "caller"), "stored");
}

TEST_F(RemoteConfigStandInTest, WithoutTheAnalyticsBackEndTheFetchFailsAndAnswersOnTheMainThread) {
  LogCapture log;
  int called = 0;
  RemoteConfigManager::Instance()->Initialize([&] { ++called; });
  EXPECT_EQ(called, 0) << "the answer comes in a later frame";
  Step(kDt);
  EXPECT_EQ(called, 1);
  // The result is an optional. Comparing with false also fails while it is still unset, so this
  // proves that an answer was recorded.
  EXPECT_EQ(RemoteConfigManager::IsInitialized(), false);
  EXPECT_TRUE(log.Contains("RemoteConfig: Initialization failed. Reason: Unable to initialize Firebase"));
}

}  // namespace
