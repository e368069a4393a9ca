/*
 * Runs the SDK's remote configuration against a local HTTP server and checks what is stored, what
 * a match does with it, and what a stalled server leaves behind. Each remote test sets the address
 * in the environment first, then removes the analytics spy, builds the SDK and steps the world
 * until the fetch has ended. Two further tests need no server: they load a match and read the
 * level and mode that its analytics events carry.
 */
#include <cstdlib>
#include <chrono>
#include <thread>

#include "engine/resources/resources.h"
#include "engine/services/ad_mediation_client.h"
#include "engine/services/service_recorder.h"
#include "foundation/data/GameRes.h"
#include "match_fixture.h"
#include "sdk/config/RemoteConfigManager.h"
#include "sdk/config/TavrikSDK.h"
#include "support/loopback_http.h"

namespace {

// The game's SDK over a remote-configuration document served on this machine.
class RemoteSettingsTest : public MatchTest {
 protected:
  // The environment belongs to the whole process, so the address is cleared here or it would reach
  // the tests that run later.
  void TearDown() override {
    unsetenv("GAME_REMOTE_CONFIG_URL");
    MatchTest::TearDown();
    engine::AdMediationClient::Install(nullptr);
    engine::ResetServiceClients();
  }
  static bool UntilFetched(double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    // The result is an optional: empty while the fetch is pending, then true or false. A value
    // therefore means finished, not succeeded, and callers check which one it is.
    while (!RemoteConfigManager::IsInitialized().has_value()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Step();
      // The deadline runs on real time while Step moves only the world's manual clock; the sleep
      // gives the server real time to answer.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Step(2);  // the stored copies are written on the main thread
    return true;
  }
};

TEST_F(RemoteSettingsTest, ARemoteZeroForShowAdsIngameEnablesTheMatchesGuardAndIsStored) {
  loopback::HttpServer server;
  ASSERT_TRUE(server.ok());
  server.Set("/config.json", {200, R"({"cf_show_ads_ingame": "0"})"});
  setenv("GAME_REMOTE_CONFIG_URL", server.Url("/config.json").c_str(), 1);
  // The base set-up put the spy in place; it goes before the SDK is built.
  analytics_spy::Remove();
  TavrikSDK::Build();
  ASSERT_TRUE(UntilFetched(10));
  EXPECT_EQ(RemoteConfigManager::IsInitialized(), true);
  // Stored under the remote key with "tv_rc_" in front, as the text "0".
  EXPECT_EQ(engine::PlayerPrefs::GetString("tv_rc_cf_show_ads_ingame"), "0");
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 1));
  EXPECT_EQ(hud_spy::Record().adsGuard, 1) << "the match asks its HUD for the guard";
}

TEST_F(RemoteSettingsTest, AValueSentAsAnObjectIsKeptAsItsJsonText) {
  loopback::HttpServer server;
  ASSERT_TRUE(server.ok());
  server.Set("/config.json", {200, R"({"gift_codes": {"BIG": [1, 0, 0, 0, 0, 0]}, "cf_gone": null})"});
  setenv("GAME_REMOTE_CONFIG_URL", server.Url("/config.json").c_str(), 1);
  analytics_spy::Remove();
  TavrikSDK::Build();
  ASSERT_TRUE(UntilFetched(10));
  EXPECT_EQ(RemoteConfigManager::IsInitialized(), true);
  // The object is written back without the spaces it was sent with, and the null entry gets no key
  // at all.
  EXPECT_EQ(engine::PlayerPrefs::GetString("tv_rc_gift_codes"), R"({"BIG":[1,0,0,0,0,0]})");
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("tv_rc_cf_gone"));
}

TEST_F(RemoteSettingsTest, AStalledServerLeavesTheDefaultsWithinTheTimeOut) {
  loopback::HttpServer server;
  server.Set("/config.json", {200, "", true});
  setenv("GAME_REMOTE_CONFIG_URL", server.Url("/config.json").c_str(), 1);
  // The services as the game's data sets them up, its time-out among them.
  auto shipped = engine::Resources::LoadJson("sdk/analytics_service");
  ASSERT_TRUE(shipped);
  auto service = std::make_shared<engine::SimulatedAnalyticsService>(engine::SimulatedAnalyticsScript::FromJson(*shipped));
  engine::AnalyticsClient::Install(service);
  engine::RemoteConfigClient::Install(service);
  analytics_spy::Remove();
  // Taken before the build, so the measured time covers the whole fetch. The 10 s limit below lies
  // above the 8 s bound, so a slow time-out shows up as a measured number.
  const auto start = std::chrono::steady_clock::now();
  TavrikSDK::Build();
  ASSERT_TRUE(UntilFetched(10));
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(took, 5.0) << "the fetch waits out its 5 s time-out";
  EXPECT_LT(took, 8.0) << "the fetch gives up after its 5 s time-out";
  // False rather than empty: the fetch ended, without success.
  EXPECT_EQ(RemoteConfigManager::IsInitialized(), false);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("tv_rc_cf_show_ads_ingame"));
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 1));
  EXPECT_EQ(hud_spy::Record().adsGuard, 0);
}

// A Challenge match reports the Survival level counter, and its mode by name.
TEST_F(MatchTest, AChallengeMatchLogsTheSurvivalCounterAsItsLevel) {
  // The counters 7 and 3 and the loaded level 1 all differ, so "007" can only come from the
  // Survival counter, padded to three digits.
  GameRes::SetLevel(Level_type::Survival, 7);
  GameRes::SetLevel(Level_type::Normal, 3);
  ASSERT_TRUE(Load(GameEnum::GameMode::Challenge, 1));
  auto start = analytics_spy::Events("level_start");
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start[0]["params"]["level_id"], "007");
  EXPECT_EQ(start[0]["params"]["game_mode"], "mode_challenge");
}

TEST_F(MatchTest, BoosterUseInPkCarriesThePkCounterAndMode) {
  GameRes::SetLevel(Level_type::PKMode, 12);
  ASSERT_TRUE(Load(GameEnum::GameMode::PKMode, 1));
  // The second argument picks the status: 1 is logged as "free", 0 as "ads". The level is the PK
  // counter 12, written "012", not the loaded level 1.
  TrackingData::TrackingBooster("burnbosses", 1);
  TrackingData::TrackingBooster("burnbosses", 0);
  auto used = analytics_spy::Events("booster_used");
  ASSERT_EQ(used.size(), 2u);
  EXPECT_EQ(used[0]["params"]["level_id"], "012");
  EXPECT_EQ(used[0]["params"]["game_mode"], "mode_pkmode");
  EXPECT_EQ(used[0]["params"]["status"], "free");
  EXPECT_EQ(used[1]["params"]["status"], "ads");
  EXPECT_EQ(used[0]["params"]["name"], "burnbosses");
}

}  // namespace
