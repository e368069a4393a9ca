/*
 * Runs the analytics, attribution, remote-config, ads and social managers over simulated services
 * and checks what reached those services. A test prepares its inputs first (stored prefs, the
 * config URL in the environment, the service script), then calls BuildSdk and steps frames until
 * the managers have answered. Events logged before a service is ready wait in a queue per service
 * and go out when it starts. Results are read from the shared ServiceRecorder, from captured log
 * lines and from PlayerPrefs, so a check often needs a few more frames after the ready state.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "sdk/analytics/AnalyticsManager.h"
#include "sdk/analytics/AppsflyerManager.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/analytics/TrackingData.h"
#include "sdk/config/AppTrackingManager.h"
#include "sdk/config/FacebookManager.h"
#include "sdk/config/GoogleUmpManager.h"
#include "sdk/config/NumberUtils.h"
#include "sdk/config/TavrikSDK.h"
#include "engine/services/simulated_services.h"
#include "sdk/support/sdk_fixture.h"
#include "support/loopback_http.h"

using namespace sdk_test;
using Line = engine::ServiceRecorder::Line;

namespace {

// The SDK's object as the first scene holds it, over simulated services.
class ServicesTest : public SdkFixture {
 protected:
  // The variable belongs to the whole process. Left set, it would point the next test's fetch at a
  // server that is gone or a file already removed.
  void TearDown() override {
    unsetenv("GAME_REMOTE_CONFIG_URL");
    SdkFixture::TearDown();
  }

  // Returns a fresh copy on each call, so a test can turn SDK_AUTO_INIT off in its own copy
  // without touching the settings of another test.
  static SdkSettings Settings() {
    SdkSettings s = DefaultSettings();
    s.AD_DEBUG_LOG_ENABLE = false;
    return s;
  }

  // Installs the simulated services before TavrikSDK::Build, so that the managers find them from
  // their first frame on. One object is installed as both the analytics and the remote-config
  // client, which lets a single script decide the dependency check, the fetch and the server's
  // values.
  void BuildSdk(SdkSettings s = Settings(), engine::SimulatedAnalyticsScript service = {},
                RemoteConfigDefaultSettings defaults = {}) {
    analytics = std::make_shared<engine::SimulatedAnalyticsService>(std::move(service));
    engine::AnalyticsClient::Install(analytics);
    engine::RemoteConfigClient::Install(analytics);
    network = std::make_shared<engine::SimulatedAdNetwork>();
    engine::AdMediationClient::Install(network);
    TavrikSDK::Build(std::move(s), std::move(defaults));
  }

  // An empty name matches events of every name. The lines come back in the order they were
  // recorded, which the tests about sending order rely on.
  static std::vector<Line> Events(const std::string& service, const std::string& name = "") {
    return engine::ServiceRecorder::Get().Find(service, "event", name);
  }
  // IsInitialized is an optional, and an empty one does not equal true, so this stays false until
  // the manager has answered. It also becomes true when the dependency check failed but
  // attribution started, so it does not prove that analytics events can be sent.
  static bool AnalyticsReady() { return AnalyticsManager::IsInitialized == true; }
  // Waits in wall-clock time too: the remote-config fetch may block its thread.
  static bool UntilWall(const std::function<bool()>& p, double seconds) {
    // The predicate is tested before the deadline, so a condition that already holds succeeds even
    // with no time left. The limit is real time on a steady clock, which a change of the system
    // time cannot move.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (!p()) {
      if (std::chrono::steady_clock::now() > end) return false;
      // Each turn advances the simulated world by one frame and then sleeps, giving a fetch on
      // another thread real time to finish while the main thread keeps handling answers.
      engine::World::Get().StepFrame(kDt);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  // Null until BuildSdk has run. Kept by its simulated type so that tests can ask for
  // DependencyChecks, Fetches and Idle.
  std::shared_ptr<engine::SimulatedAnalyticsService> analytics;
};

// ---------------------------------------------------------------- start-up

TEST_F(ServicesTest, OneFrameStartsAnalyticsThenRemoteConfigThenAdsAndTheSocialSdk) {
  // Opened before the build, so lines logged while building or in the first frame are not missed.
  LogCapture log;
  BuildSdk();
  engine::World::Get().StepFrame(kDt);
  // Shows only which lines are present: the names are looked up in a fixed order, so the result
  // says nothing about the order of logging. The next test covers that.
  auto lines = [&] {
    std::vector<std::string> found;
    for (const char* l : {"AnalyticsManager: Initializing", "RemoteConfig: Initializing", "AdsManager: Initializing"})
      if (log.Contains(l)) found.push_back(l);
    return found;
  }();
  ASSERT_EQ(lines.size(), 3u) << "all three in the first frame";
  EXPECT_EQ(engine::SocialClient::Get()->IsInitialized(), false) << "asked, answers later";
  // Remote config, ads and the social SDK are waited for with has_value, so a service that answers
  // false ends the wait and fails in the value checks below instead of running into the time limit
  // here.
  ASSERT_TRUE(Until([] { return AnalyticsReady() && RemoteConfigManager::IsInitialized().has_value() &&
                                AdsManager::IsInitialized.has_value() && FacebookManager::Instance()->IsInitialized; },
                    20));
  EXPECT_TRUE(log.Contains("AnalyticsManager: Initialized - True True"));
  EXPECT_EQ(RemoteConfigManager::IsInitialized(), true);
  EXPECT_EQ(FacebookManager::Instance()->IsInitialized, true);
  // The session start of the launch waited in the queue and went out once ready.
  auto sessions = Events("analytics", "app_sesion_start");
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0]["params"]["count"], "1");
  EXPECT_EQ(sessions[0]["params"]["status"], "network_on");
}

TEST_F(ServicesTest, OneFrameLogsTheThreeStartLinesInOrder) {
  std::vector<std::string> seen;
  // The listener runs as each line is logged, so the vector keeps the real order. A line logged
  // twice would appear twice and break the comparison.
  auto sink = engine::Log::Listen([&](engine::LogLevel, std::string_view l) {
    for (const char* want : {"AnalyticsManager: Initializing", "RemoteConfig: Initializing", "AdsManager: Initializing"})
      if (l.find(want) != std::string_view::npos) seen.push_back(want);
  });
  BuildSdk();
  engine::World::Get().StepFrame(kDt);
  // The listener writes to a local vector by reference, so it is cut off before that vector is
  // read and goes away.
  sink.Disconnect();
  EXPECT_EQ(seen, (std::vector<std::string>{"AnalyticsManager: Initializing", "RemoteConfig: Initializing",
                                            "AdsManager: Initializing"}));
}

TEST_F(ServicesTest, WithAutoInitOffNothingStartsAndEventsWaitUntilInitSdk) {
  SdkSettings s = Settings();
  // With this switch off, stepping frames must not contact any service; only an explicit InitSDK
  // starts them.
  s.SDK_AUTO_INIT = false;
  BuildSdk(s);
  AnalyticsManager::LogEvent("level_start", EventParams{{"level_id", "001"}}, true);
  Step(3);
  EXPECT_FALSE(AnalyticsManager::IsInitialized.has_value());
  EXPECT_FALSE(AdsManager::IsInitialized.has_value());
  EXPECT_EQ(analytics->DependencyChecks(), 0);
  // An empty service name searches every service, so this rules out an event sent anywhere at all.
  EXPECT_TRUE(engine::ServiceRecorder::Get().Find("", "event").empty());
  auto* fb = AnalyticsManager::Instance()->firebaseManager.get();
  auto* af = AnalyticsManager::Instance()->appsflyerManager.get();
  // The session start goes to analytics only. That is why this queue holds two entries while the
  // attribution queue holds just the game's event.
  EXPECT_EQ(fb->QueuedCount(), 2u) << "the session start and the game's event";
  EXPECT_EQ(af->QueuedCount(), 1u);

  LogCapture log;
  TavrikSDK::Instance()->InitSDK();
  TavrikSDK::Instance()->InitSDK();  // a second call changes nothing
  ASSERT_TRUE(Until([] { return AnalyticsReady() && AdsManager::IsInitialized.has_value(); }, 20));
  // The earlier repeat came while the start was still under way, this one comes after it ended.
  // The counts of one below cover both cases.
  TavrikSDK::Instance()->InitSDK();
  Step(1);
  EXPECT_EQ(log.Count("AnalyticsManager: Initializing"), 1);
  EXPECT_EQ(log.Count("AdsManager: Initializing"), 1);
  EXPECT_EQ(analytics->DependencyChecks(), 1);
  ASSERT_EQ(Events("analytics", "level_start").size(), 1u);
  ASSERT_EQ(Events("attribution", "level_start").size(), 1u);
  EXPECT_EQ(Events("analytics", "level_start")[0]["params"]["level_id"], "001");
}

TEST_F(ServicesTest, ConsentAndTrackingGrantAtOnceAndASecondRequestRerunsTheFirstCallback) {
  BuildSdk();
  int first = 0, second = 0;
  auto* att = TavrikSDK::Instance()->_appTrackingManager.get();
  // Traced: the first request runs its callback, so first is 1. The second request keeps that
  // callback and adds its own, then runs both, giving first 2 and second 1. No frame is stepped,
  // so the callbacks have to run inside the calls.
  att->RequestAuthorization([&] { ++first; });
  att->RequestAuthorization([&] { ++second; });
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(AppTrackingManager::IsRequestAuthorized());
  EXPECT_TRUE(GoogleUmpManager::CanRequestAds());
  EXPECT_EQ(AppTrackingManager::GetAuthorizationStatus(), AppTrackingManager::Status::AUTHORIZED);
}

TEST_F(ServicesTest, TheSocialSdkActivatesAtStartAndOnEveryResumeButTheFirst) {
  BuildSdk();
  // The client hands out the general service type; the cast gives access to the activation counter
  // of the simulated one.
  auto social = std::dynamic_pointer_cast<engine::SimulatedSocialService>(engine::SocialClient::Get());
  ASSERT_TRUE(Until([] { return FacebookManager::Instance()->IsInitialized.has_value(); }, 5));
  EXPECT_EQ(social->Activations(), 1);
  // A platform that reports a resume at launch: that first notice reports nothing.
  FacebookManager::Instance()->OnApplicationPause(false);
  EXPECT_EQ(social->Activations(), 1);
  engine::Application::NotifyPause(true);
  // The direct call above used up the one resume that is ignored. From here each pause and resume
  // adds exactly one activation: 1, then 2, then 3.
  engine::Application::NotifyPause(false);
  EXPECT_EQ(social->Activations(), 2);
  engine::Application::NotifyPause(true);
  engine::Application::NotifyPause(false);
  EXPECT_EQ(social->Activations(), 3);
}

// ---------------------------------------------------------------- analytics

TEST_F(ServicesTest, RoutingFollowsTheFlagsAndAnExplicitFalseExcludes) {
  BuildSdk();
  ASSERT_TRUE(Until(AnalyticsReady, 5));
  engine::ServiceRecorder::Get().Clear();
  // The two optional flags have three states: empty follows `all`, true includes the service and
  // false excludes it. For example e_fb_off has all = true and fb = false, so it reaches
  // attribution only, while e_af has all = false and af = true and ends up there too.
  struct Case {
    const char* name;
    bool all;
    std::optional<bool> fb, af;
    bool toAnalytics, toAttribution;
  } cases[] = {{"e_all", true, {}, {}, true, true},          {"e_fb", false, true, {}, true, false},
               {"e_fb_off", true, false, {}, false, true},   {"e_af", false, {}, true, false, true},
               {"e_none", false, {}, {}, false, false}};
  for (const auto& c : cases) AnalyticsManager::LogEvent(c.name, std::nullopt, c.all, c.fb, c.af);
  for (const auto& c : cases) {
    EXPECT_EQ(Events("analytics", c.name).size(), c.toAnalytics ? 1u : 0u) << c.name;
    EXPECT_EQ(Events("attribution", c.name).size(), c.toAttribution ? 1u : 0u) << c.name;
  }
}

TEST_F(ServicesTest, QueuesTakeA101stEventButNotA102nd) {
  engine::SimulatedAnalyticsScript failing;
  failing.dependency = engine::DependencyStatus::UnavailableMissing;
  SdkSettings s = Settings();
  // The start is held back so that the queues can fill without being emptied.
  s.SDK_AUTO_INIT = false;
  BuildSdk(s, failing);
  auto* fb = AnalyticsManager::Instance()->firebaseManager.get();
  auto* af = AnalyticsManager::Instance()->appsflyerManager.get();
  LogCapture log;
  const size_t before = fb->QueuedCount();  // the session start
  // The session start already holds a place, so the loop counts from there and stops at 101
  // entries. The entry added when 100 are held is still accepted.
  for (size_t i = before; i < 101; ++i) fb->LogEvent("e", std::nullopt, false);
  EXPECT_EQ(fb->QueuedCount(), 101u);
  EXPECT_FALSE(log.Contains("QueuedEvents has reached the limit"));
  // With 101 held the next event is dropped: the count does not move and a log line reports the
  // limit.
  fb->LogEvent("e", std::nullopt, false);
  EXPECT_EQ(fb->QueuedCount(), 101u);
  EXPECT_TRUE(log.Contains("FirebaseManager:LogEvent: QueuedEvents has reached the limit of 100"));
  // The attribution queue starts empty, since the session start does not go there, so it takes 101
  // events of its own before it refuses one.
  for (int i = 0; i < 101; ++i) af->LogEvent("e", std::nullopt);
  EXPECT_EQ(af->QueuedCount(), 101u);
  af->LogEvent("e", std::nullopt);
  EXPECT_EQ(af->QueuedCount(), 101u);
  EXPECT_TRUE(log.Contains("AppsflyerManager:LogEvent: QueuedEvents has reached the limit of 100"));

  // A failed check holds the queue for good and drops user properties with their line.
  TavrikSDK::Instance()->InitSDK();
  ASSERT_TRUE(Until(AnalyticsReady, 5));
  EXPECT_TRUE(log.Contains("FirebaseManager: Could not resolve all Firebase dependencies: UnavailableMissing"));
  // The first word is the answer of the analytics side, the second that of attribution. The
  // manager counts as initialized once both have answered, even when one of them failed.
  EXPECT_TRUE(log.Contains("AnalyticsManager: Initialized - False True"));
  EXPECT_EQ(fb->QueuedCount(), 101u);
  EXPECT_TRUE(Events("analytics").empty());
  EXPECT_TRUE(log.Contains("FirebaseManager:SetProperty: {session_count:1} was failed:  Firebase is not Initialized"));
  EXPECT_EQ(Events("attribution", "e").size(), 101u) << "the attribution queue went out when it started";
  // Remote config rests on the same dependency check, so it ends as well, with a reason of its own
  // and not one of the fetch reasons.
  EXPECT_TRUE(log.Contains("RemoteConfig: Initialization failed. Reason: Unable to initialize Firebase"));
}

TEST_F(ServicesTest, TextsAreCutByTheRuleAndNumbersAreTypedOnlyWhenAsked) {
  BuildSdk();
  ASSERT_TRUE(Until(AnalyticsReady, 5));
  // Three lengths show the rule: 65 characters pass uncut, 80 are cut to 64, and 60 letters
  // followed by 10 blanks come out as the 60 letters, without the blanks.
  const std::string t65(65, 'a'), t70 = std::string(60, 'b') + std::string(10, ' '), t80(80, 'c');
  AnalyticsManager::LogFirebaseEvent("texts", EventParams{{"a", t65}, {"b", t70}, {"c", t80}, {"none", std::monostate{}}});
  // With the last argument true each value keeps its own type. The text "5" stays a string
  // although it looks like a number.
  AnalyticsManager::LogFirebaseEvent("typed", EventParams{{"n", int64_t{5}}, {"s", "5"}, {"d", 0.25}}, true);
  AnalyticsManager::LogFirebaseEvent("untyped", EventParams{{"n", int64_t{5}}}, false);
  // at() throws when no such event was recorded, so a missing event fails the test instead of
  // reading past the end.
  auto texts = Events("analytics", "texts").at(0);
  EXPECT_EQ(texts["params"]["a"], t65);
  EXPECT_EQ(texts["params"]["b"], std::string(60, 'b'));
  EXPECT_EQ(texts["params"]["c"], std::string(64, 'c'));
  EXPECT_FALSE(texts["params"].contains("none")) << "a missing value is skipped";
  auto typed = Events("analytics", "typed").at(0);
  EXPECT_EQ(typed["types"]["n"], "int");
  EXPECT_EQ(typed["params"]["n"], 5);
  EXPECT_EQ(typed["types"]["s"], "string");
  EXPECT_EQ(typed["types"]["d"], "double");
  // Without typing, the integer 5 arrives as the text "5".
  EXPECT_EQ(Events("analytics", "untyped").at(0)["params"]["n"], "5");
  EXPECT_EQ(AppsflyerManager::GetNetworkType(AdNetwork::None), 13);
  // The same number comes back as mediation_network in the test of attribution revenue.
  EXPECT_EQ(AppsflyerManager::GetNetworkType(AdNetwork::AppLovin), 3);
}

TEST_F(ServicesTest, AQueuedEventKeepsTheParametersItWasLoggedWith) {
  SdkSettings s = Settings();
  s.SDK_AUTO_INIT = false;
  BuildSdk(s);
  EventParams p{{"name", "first"}};
  AnalyticsManager::LogEvent("queued", p, true);
  // Changes the caller's object after the event was queued. If the queue only referred to it,
  // "changed" would be sent.
  p.Set("name", "changed");
  TavrikSDK::Instance()->InitSDK();
  ASSERT_TRUE(Until(AnalyticsReady, 5));
  EXPECT_EQ(Events("analytics", "queued").at(0)["params"]["name"], "first");
  // Sent in the order logged (before the first frame, so before the session start).
  auto all = Events("analytics");
  // The two checks below index without a bounds check, so the test stops here if there are fewer
  // events.
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all[0]["name"], "queued");
  EXPECT_EQ(all[1]["name"], "app_sesion_start");
}

TEST_F(ServicesTest, AnEventLoggedWhileTheReadyAnswerCrossesToTheMainThreadIsSentAfterTheQueue) {
  SdkSettings s = Settings();
  s.SDK_AUTO_INIT = false;
  BuildSdk(s);
  // Logged before any frame has run, so it stands in the queue ahead of the session start.
  AnalyticsManager::LogFirebaseEvent("first", std::nullopt);
  TavrikSDK::Instance()->InitSDK();
  auto* fb = AnalyticsManager::Instance()->firebaseManager.get();
  // The frame in which the service answered on its own thread.
  for (int i = 0; i < 100 && !analytics->Idle(); ++i) Step(kDt);
  // The loop above stops at the first frame after which the service has no work pending. At that
  // moment its answer has been given but the manager has not handled it yet.
  ASSERT_TRUE(analytics->Idle());
  EXPECT_FALSE(fb->IsInitialized().has_value()) << "the state flips on the main thread, with the flush";
  // Falls into that gap. The state is still empty, so the event has to join the end of the queue;
  // sent directly it would overtake "first" and the session start.
  AnalyticsManager::LogFirebaseEvent("second", std::nullopt);
  ASSERT_TRUE(Until(AnalyticsReady, 5));
  std::vector<std::string> names;
  for (const auto& e : Events("analytics")) names.push_back(e["name"]);
  // Comparing the whole list proves the order and also that no event was lost or sent twice.
  EXPECT_EQ(names, (std::vector<std::string>{"first", "app_sesion_start", "second"}));
}

TEST_F(ServicesTest, AServiceThatAnswersTwiceIsHeardOnce) {
  engine::SimulatedAnalyticsScript twice;
  twice.duplicateAnswers = true;
  LogCapture log;
  BuildSdk(Settings(), twice);
  int raised = 0;
  // Connected before the first frame is stepped, so the notice cannot be missed and the count at
  // the end is complete.
  auto h = RemoteConfigManager::OnInitialized().Connect([&] { ++raised; });
  ASSERT_TRUE(Until([] { return AnalyticsReady() && RemoteConfigManager::IsInitialized().has_value(); }, 5));
  // One more second gives a late second answer time to arrive before anything is counted.
  Step(1);
  h.Disconnect();
  EXPECT_EQ(log.Count("AnalyticsManager: Initialized - True True"), 1);
  EXPECT_EQ(Events("analytics", "app_sesion_start").size(), 1u);
  // A repeated answer to the dependency check must not start another fetch.
  EXPECT_EQ(analytics->Fetches(), 1);
  EXPECT_EQ(raised, 1);
}

// Loads the settings resource itself. The fixture's Settings() would prove nothing here, because
// it turns one of these switches off on its own.
TEST_F(ServicesTest, TheShippedSettingsKeepTheDebugSwitchesOff) {
  // Debug lines carry every event's text, the age entered and the review text among them.
  SdkSettings shipped = SdkSettings::Load("sdk/sdk_settings");
  EXPECT_FALSE(shipped.ANALYTICS_DEBUG_LOG_ENABLE);
  EXPECT_FALSE(shipped.APPSFLYER_DEBUG_LOG_ENABLE);
  EXPECT_FALSE(shipped.AD_DEBUG_LOG_ENABLE);
  EXPECT_FALSE(shipped.FB_DEBUG_LOG_ENABLE);
}

TEST_F(ServicesTest, SessionsCountLaunchesAndReturnsAfterMoreThanTheTimeOut) {
  // Written before the build because the launch adds one to the stored count: 4 becomes 5.
  engine::PlayerPrefs::SetInt(Keys::Prefs::UserPropSessionCount, 4);
  BuildSdk();
  ASSERT_TRUE(Until(AnalyticsReady, 5));
  EXPECT_EQ(DataSdkManager::UserData::SessionCount(), 5);
  EXPECT_EQ(Events("analytics", "app_sesion_start").at(0)["params"]["count"], "5");
  auto props = engine::ServiceRecorder::Get().Find("analytics", "user_property");
  std::map<std::string, std::string> set;
  // A property set more than once keeps its last value here, so the checks below see the final
  // state.
  for (const auto& p : props) set[p["name"]] = p["value"];
  EXPECT_EQ(set["first_open_date"], "20260101");
  EXPECT_EQ(set["session_count"], "5");
  EXPECT_TRUE(set.count("first_open_version"));

  engine::Application::NotifyLowMemory();
  // The status says False before the first pause. After the two absences below, the same notice
  // carries True although the app has resumed.
  EXPECT_EQ(Events("analytics", "app_low_memory").at(0)["params"]["status"], "app_pause_False");

  // Simulates an absence by stepping between a pause and a resume. Whole seconds pass in steps of
  // 1 s and the rest in steps of 0.1 s, so 1799.9 is 1799 long steps plus 0.9 s in short ones,
  // which keeps half an hour cheap without losing the fraction.
  auto away = [&](float seconds) {
    engine::Application::NotifyPause(true);
    const float whole = std::floor(seconds);
    Step(whole, 1.0f);
    Step(seconds - whole, 0.1f);
    engine::Application::NotifyPause(false);
  };
  // The two absences lie on either side of half an hour. The first leaves the count at 5; the
  // second opens session 6 and sends its event.
  away(1799.9f);
  EXPECT_EQ(DataSdkManager::UserData::SessionCount(), 5) << "up to the time-out it is the same session";
  away(1801);
  EXPECT_EQ(DataSdkManager::UserData::SessionCount(), 6);
  auto sessions = Events("analytics", "app_sesion_start");
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[1]["params"]["count"], "6");
  engine::Application::NotifyLowMemory();
  EXPECT_EQ(Events("analytics", "app_low_memory").at(1)["params"]["status"], "app_pause_True");
}

TEST_F(ServicesTest, AttributionRevenueNeedsAStartedClientAndACurrency) {
  SdkSettings s = Settings();
  s.SDK_AUTO_INIT = false;
  BuildSdk(s);
  auto* af = AnalyticsManager::Instance()->appsflyerManager.get();
  LogCapture log;
  // Unlike an event, revenue reported before the start is not queued. The single record found at
  // the end belongs to the third call, so this one was dropped and not sent later.
  af->LogAdRevenue("src", AdNetwork::AppLovin, 0.5, "USD", "u", "Interstitial", "", "");
  EXPECT_TRUE(log.Contains("AppsflyerManager:LogAdRevenue: SDK not started"));
  TavrikSDK::Instance()->InitSDK();
  ASSERT_TRUE(Until(AnalyticsReady, 5));
  af->LogAdRevenue("src", AdNetwork::AppLovin, 0.5, "", "u", "Interstitial", "", "");
  EXPECT_TRUE(log.Contains("AppsflyerManager:LogAdRevenue: RevenueCurrency is empty"));
  // An empty source is replaced by "None". Of the last two arguments, the placement is given and
  // sent, while the empty country is left out of the parameters.
  af->LogAdRevenue("", AdNetwork::AppLovin, 0.5, "USD", "u", "Interstitial", "level_win", "");
  auto rev = engine::ServiceRecorder::Get().Find("attribution", "ad_revenue");
  ASSERT_EQ(rev.size(), 1u);
  EXPECT_EQ(rev[0]["monetization_network"], "None");
  EXPECT_EQ(rev[0]["mediation_network"], 3);
  EXPECT_EQ(rev[0]["params"]["placement"], "level_win");
  EXPECT_FALSE(rev[0]["params"].contains("country"));
}

// ---------------------------------------------------------------- remote configuration

RemoteConfigDefaultSettings Defaults() {
  // Shared by the remote-config tests. Values are declared as text with their type beside them,
  // and they differ from the servers' values so that a read shows which source it came from.
  RemoteConfigDefaultSettings d;
  d.remoteDefaults = {{"ad_inters_step", RemoteParamType::Long, "2"},
                      {"cf_other_games", RemoteParamType::String, "[]"},
                      {"cf_show_ads_ingame", RemoteParamType::Long, "1"}};
  return d;
}

TEST_F(ServicesTest, ServerValuesFromALoopbackServerAreStoredAndReadLive) {
  loopback::HttpServer server;
  ASSERT_TRUE(server.ok());
  // One value is text and the other a bare number; both are stored as text, "0" and "4".
  server.Set("/config.json", {200, R"({"cf_show_ads_ingame": "0", "level_show_ratting": 4})"});
  // Set before the build so the fetch finds it. setenv copies the text, so the temporary URL
  // string may go away after the call.
  setenv("GAME_REMOTE_CONFIG_URL", server.Url("/config.json").c_str(), 1);
  BuildSdk(Settings(), {}, Defaults());
  ASSERT_TRUE(UntilWall([] { return RemoteConfigManager::IsInitialized().has_value(); }, 10));
  EXPECT_EQ(RemoteConfigManager::IsInitialized(), true);
  // The values are stored only after the ready state is reported, so one more step is needed
  // before PlayerPrefs is read.
  Step(kDt);
  EXPECT_EQ(engine::PlayerPrefs::GetString("tv_rc_cf_show_ads_ingame"), "0");
  EXPECT_EQ(engine::PlayerPrefs::GetString("tv_rc_level_show_ratting"), "4");
  EXPECT_EQ(engine::PlayerPrefs::GetString("tv_rc_ad_inters_step"), "2") << "in-app defaults are stored too";
  // The caller's default and the declared default are both 1, so 0 can only have come from the
  // server.
  EXPECT_EQ(RemoteConfigManager::GetLong("cf_show_ads_ingame", 1), 0);
  EXPECT_EQ(server.Hits("/config.json"), 1) << "one fetch per run";
}

TEST_F(ServicesTest, AFileUrlServesTheDocumentToo) {
  // The process id keeps test runs at the same time from sharing a file.
  auto path = std::filesystem::temp_directory_path() / ("rc_" + std::to_string(::getpid()) + ".json");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // fetch opens it.
  std::ofstream(path) << R"({"ad_inters_step": "7"})";
  setenv("GAME_REMOTE_CONFIG_URL", ("file://" + path.string()).c_str(), 1);
  BuildSdk(Settings(), {}, Defaults());
  ASSERT_TRUE(UntilWall([] { return RemoteConfigManager::IsInitialized().has_value(); }, 10));
  EXPECT_EQ(RemoteConfigManager::GetLong("ad_inters_step", 0), 7);
  std::filesystem::remove(path);
}

// The parameter is true for a server that stalls and false for one that answers at once with text
// that is not JSON.
class StalledOrBrokenServer : public ServicesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StalledOrBrokenServer, EndsInTheFallBacksWithinTheTimeOut) {
  const bool stall = GetParam();
  loopback::HttpServer server;
  server.Set("/config.json", {200, "<html>not json", stall});
  setenv("GAME_REMOTE_CONFIG_URL", server.Url("/config.json").c_str(), 1);
  SetRemote("ad_inters_step", "5");  // an earlier run's copy
  LogCapture log;
  engine::SimulatedAnalyticsScript script;
  script.fetchTimeout = 1.0;
  // Taken before the build, so the measured time also covers starting the SDK and not just the
  // fetch.
  const auto start = std::chrono::steady_clock::now();
  BuildSdk(Settings(), script, Defaults());
  // Waits up to 5 s, longer than the bound of 3 s below, so a fetch that is somewhat slow is
  // reported with its measured time.
  ASSERT_TRUE(UntilWall([] { return RemoteConfigManager::IsInitialized().has_value(); }, 5));
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(took, 3.0) << "the time-out bounds the fetch";
  if (stall) EXPECT_GE(took, 1.0) << "a stalled server is waited for until the time-out";
  else EXPECT_LT(took, 1.0) << "a broken answer falls back at once";
  EXPECT_EQ(RemoteConfigManager::IsInitialized(), false);
  EXPECT_TRUE(log.Contains("RemoteConfig: Initialization failed. Reason: Fetch Failure"));
  // The stored 5 wins over the declared 2 and the caller's 0. The next key has no stored copy, so
  // its declared value is used instead of the caller's "x".
  EXPECT_EQ(RemoteConfigManager::GetLong("ad_inters_step", 0), 5) << "the stored copy";
  EXPECT_EQ(RemoteConfigManager::GetString("cf_other_games", "x"), "[]") << "the declared default";
}
INSTANTIATE_TEST_SUITE_P(Server, StalledOrBrokenServer, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Stalls" : "AnswersGarbage"; });

// Pairs a change to the service script with the reason expected in the log. One test body then
// covers each way a fetch can fail.
struct FetchFailure {
  const char* reason;
  std::function<void(engine::SimulatedAnalyticsScript&)> set;
};
// Two entries share a reason: fetch information that is missing and information that throws when
// asked for are reported alike.
const FetchFailure kFetchFailures[] = {
    {"FetchAsync incomplete: Status 'Faulted'", [](auto& s) { s.fetchTaskState = engine::ServiceTaskState::Faulted; }},
    {"FetchAsync incomplete: Status 'Canceled'", [](auto& s) { s.fetchTaskState = engine::ServiceTaskState::Canceled; }},
    {"Fetch ConfigInfo is null", [](auto& s) { s.info = engine::SimulatedAnalyticsScript::InfoMode::Missing; }},
    {"Fetch ConfigInfo is null", [](auto& s) { s.info = engine::SimulatedAnalyticsScript::InfoMode::Throws; }},
    {"Fetch Pending", [](auto& s) { s.fetchStatus = engine::LastFetchStatus::Pending; }},
};
class EachFetchFailure : public ServicesTest, public ::testing::WithParamInterface<FetchFailure> {};

TEST_P(EachFetchFailure, HasItsReasonAndLeavesNothingStored) {
  const FetchFailure& c = GetParam();
  SCOPED_TRACE(c.reason);
  engine::SimulatedAnalyticsScript script;
  // Gives the service a value to offer. The last check then shows that a failed fetch stores
  // neither this 9 nor the declared default 2.
  script.serverValues = {{"ad_inters_step", "9"}};
  c.set(script);
  LogCapture log;
  int raised = 0;
  BuildSdk(Settings(), script, Defaults());
  auto h = RemoteConfigManager::OnInitialized().Connect([&] { ++raised; });
  ASSERT_TRUE(Until([] { return RemoteConfigManager::IsInitialized().has_value(); }, 5));
  // Two more frames leave room for a late store or a second notice, either of which would break
  // the checks below.
  Step(2 * kDt);
  h.Disconnect();
  EXPECT_EQ(RemoteConfigManager::IsInitialized(), false);
  EXPECT_TRUE(log.Contains(std::string("RemoteConfig: Initialization failed. Reason: ") + c.reason));
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("tv_rc_ad_inters_step"));
}
INSTANTIATE_TEST_SUITE_P(Cases, EachFetchFailure, ::testing::ValuesIn(kFetchFailures));

TEST_F(ServicesTest, ReadsFallFromLiveToStoredToDefaults) {
  engine::SimulatedAnalyticsScript script;
  // Each key leads a read down a different path: unreadable number, empty number, the yes and no
  // words, an unknown word, empty text, and a number in accounting style.
  script.serverValues = {{"long_abc", "abc"}, {"long_empty", ""}, {"flag_yes", "Yes"}, {"flag_off", "off"},
                         {"flag_maybe", "maybe"}, {"text_empty", ""}, {"num", " (1,234.00) "}};
  SetRemote("long_abc", "3");
  SetRemote("long_empty", "4");
  SetRemote("old_only", "11");
  RemoteConfigDefaultSettings d;
  d.remoteDefaults = {{"declared_text", RemoteParamType::String, "declared"},
                      {"declared_long", RemoteParamType::Long, "8"}};
  BuildSdk(Settings(), script, d);
  // Before the fetch ends: the stored copies of the last run.
  EXPECT_EQ(RemoteConfigManager::GetLong("old_only", 0), 11);
  // Read as soon as the fetch has ended, before its values are stored.
  ASSERT_TRUE(Until([] { return RemoteConfigManager::IsInitialized() == true; }, 5));
  // The stored 3 is not used: a live value that is present but unreadable ends the search and
  // gives the caller's default.
  EXPECT_EQ(RemoteConfigManager::GetLong("long_abc", 1), 1) << "a live 'abc' gives the caller's default";
  EXPECT_EQ(RemoteConfigManager::GetLong("long_empty", 1), 4) << "a live empty text falls to the stored copy";
  EXPECT_EQ(RemoteConfigManager::GetBoolean("flag_yes", false), true);
  EXPECT_EQ(RemoteConfigManager::GetBoolean("flag_off", true), false);
  EXPECT_EQ(RemoteConfigManager::GetBoolean("flag_maybe", true), true);
  EXPECT_EQ(RemoteConfigManager::GetString("text_empty", "caller"), "") << "a live string counts even empty";
  // Blanks are trimmed, the comma is skipped, the zero fraction is allowed and the parentheses
  // mean a negative number, so " (1,234.00) " reads as -1234.
  EXPECT_EQ(RemoteConfigManager::GetLong("num", 0), -1234);
  EXPECT_EQ(RemoteConfigManager::GetLong("declared_long"), 8) << "live value of the in-app default";
  EXPECT_EQ(RemoteConfigManager::GetString("declared_text", "caller"), "declared");
}

TEST_F(ServicesTest, TheLiveValuesGoWithTheManager) {
  engine::SimulatedAnalyticsScript script;
  script.serverValues = {{"ad_inters_step", "9"}};
  BuildSdk(Settings(), script);
  ASSERT_TRUE(Until([] { return RemoteConfigManager::IsInitialized() == true; }, 5));
  EXPECT_EQ(RemoteConfigManager::GetLong("ad_inters_step", 1), 9);
  // Lets the fetched value reach PlayerPrefs first. If the key were deleted earlier, the pending
  // store would write it again.
  Step(2 * kDt);
  engine::PlayerPrefs::DeleteKey("tv_rc_ad_inters_step");  // only the live value is left
  EXPECT_EQ(RemoteConfigManager::GetLong("ad_inters_step", 1), 9);
  engine::DestroyImmediate(RemoteConfigManager::Instance()->gameObject());
  // The state returns to empty, meaning no answer yet, and not to false, which would mean a failed
  // start.
  EXPECT_EQ(RemoteConfigManager::IsInitialized(), std::nullopt);
  EXPECT_EQ(RemoteConfigManager::GetLong("ad_inters_step", 1), 1) << "no fetched value outlives its manager";
}

TEST(NumberUtilsTest, PermissiveNumbersAndBooleans) {
  // The default passed is -1, so -1 in the table marks a refused text. A fraction is refused only
  // if the result is not whole: "5.5" fails, while "1.5e1" is 15. One above INT64_MAX gives the
  // default and is not clamped.
  struct L {
    const char* text;
    int64_t expected;
  } longs[] = {{" 42 ", 42},  {"42-", -42},      {"(42)", -42},          {"1,000", 1000}, {"5.00", 5},
               {"5.5", -1},   {"1e3", 1000},     {"1.5e1", 15},          {"$7", 7},       {"abc", -1},
               {"", -1},      {"9223372036854775807", INT64_MAX},        {"9223372036854775808", -1},
               {"-9223372036854775808", INT64_MIN}, {"+-1", -1}};
  for (const auto& c : longs) EXPECT_EQ(NumberUtils::ConvertStringToLong(c.text, -1), c.expected) << c.text;
  // Three billion fits a 64-bit number but not an int, whose largest value is 2147483647, so the
  // default comes back.
  EXPECT_EQ(NumberUtils::ConvertStringToInt("3000000000", -1), -1);
  EXPECT_DOUBLE_EQ(NumberUtils::ConvertStringToDouble(" 1,234.5 ", 0), 1234.5);
  EXPECT_DOUBLE_EQ(NumberUtils::ConvertStringToDouble("2.5e-1", 0), 0.25);
  EXPECT_DOUBLE_EQ(NumberUtils::ConvertStringToDouble("1e999", 7), 7);
  EXPECT_DOUBLE_EQ(NumberUtils::ConvertStringToDouble("x1", 7), 7);
  // The default passed is the opposite of the expected answer, so a text that was not recognised
  // cannot pass by luck. Empty text counts as a definite false.
  for (auto [t, v] : {std::pair{"ON", true}, {"y", true}, {"1", true}, {"F", false}, {"", false}, {"no", false}})
    EXPECT_EQ(NumberUtils::ConvertStringToBool(t, !v), v) << t;
  EXPECT_EQ(NumberUtils::ConvertStringToBool("maybe", true), true);
  int d, h, m, s;
  // 90061.9 is 86400 + 3600 + 60 + 1.9: one day, one hour, one minute and one second, with the
  // fraction dropped.
  NumberUtils::GetTimeParamsFromSeconds(90061.9, d, h, m, s);
  EXPECT_EQ((std::vector<int>{d, h, m, s}), (std::vector<int>{1, 1, 1, 1}));
  NumberUtils::GetTimeParamsFromSeconds(-5, d, h, m, s);
  EXPECT_EQ(d + h + m + s, 0);
}

// ---------------------------------------------------------------- vocabulary

TEST_F(ServicesTest, TheVocabularyFormatsLevelsRoundsPlayTimeAndNamesTabs) {
  EXPECT_EQ(TrackingData::FormatLevel(0, 5), "000");
  // Three digits are a minimum width: 7 is padded to "007", while 1234 stays whole.
  EXPECT_EQ(TrackingData::FormatLevel(7), "007");
  EXPECT_EQ(TrackingData::FormatLevel(1234), "1234");
  // Halves go to the even neighbour, so 12.5 gives 12 and 13.5 gives 14.
  for (auto [seconds, expected] : {std::pair{12.5f, 12}, {13.5f, 14}, {12.4f, 12}, {0.0f, 0}}) {
    // Lets a second pass before the reset. If ResetTracking kept it, every expected value below
    // would be too high.
    Step(1, 0.25f);  // quarter seconds add up exactly
    TrackingData::ResetTracking();
    Step(seconds, 0.25f);
    EXPECT_EQ(TrackingData::TimePlay(), expected) << seconds;
  }
  EXPECT_EQ(TrackingData::GetTabName(0), "menu_shop_click");
  EXPECT_EQ(TrackingData::GetTabName(5), "menu_shop_click");
  EXPECT_EQ(TrackingData::GetTabName(1), "menu_skin_click");
  EXPECT_EQ(TrackingData::GetTabName(4), "menu_skill_click");
  EXPECT_EQ(TrackingData::ModeName("PKMode"), "mode_pkmode");
}

}  // namespace
