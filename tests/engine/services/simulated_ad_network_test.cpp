/*
 * Drives a simulated ad network through the engine's frame loop and compares the notifications it
 * sends with the ones its script calls for. Time moves only when a test steps the World, whose
 * manual clock the fixture installs, so latencies, closes and refreshes fall on chosen frames
 * rather than on real waits. Listeners run on a thread other than the test's, so what they record
 * is kept behind a mutex or in atomics. The tests read the results right after stepping, and so
 * rely on due notifications having been delivered when a step returns.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/services/simulated_ad_network.h"

using namespace engine;

namespace {

// What the listeners saw, and on which thread.
struct Seen {
  std::mutex mutex;
  // Filled in step with threads under one lock, so events[i] was heard on threads[i].
  std::vector<std::string> events;
  std::vector<std::thread::id> threads;
  void Add(std::string e) {
    std::lock_guard lock(mutex);
    events.push_back(std::move(e));
    threads.push_back(std::this_thread::get_id());
  }
  // Returns a copy, so a test can compare the list without holding the lock while a listener may
  // still add to it.
  std::vector<std::string> Events() {
    std::lock_guard lock(mutex);
    return events;
  }
};

// The callbacks hold a reference to seen, which must outlive the subscription. Tests declare seen
// before sub, so sub is destroyed first.
FullscreenAdListener Record(Seen& seen) {
  FullscreenAdListener l;
  l.onLoaded = [&](const std::string& id, const AdInfo&) { seen.Add("loaded:" + id); };
  l.onLoadFailed = [&](const std::string& id, const AdErrorInfo& e) { seen.Add("failed:" + id + ":" + e.message); };
  l.onDisplayed = [&](const std::string& id, const AdInfo&) { seen.Add("displayed:" + id); };
  l.onDisplayFailed = [&](const std::string& id, const AdErrorInfo& e, const AdInfo&) {
    seen.Add("displayFailed:" + id + ":" + e.message);
  };
  l.onHidden = [&](const std::string& id, const AdInfo&) { seen.Add("hidden:" + id); };
  // NaN never compares equal to itself, so it is turned into a text suffix that the expected lists
  // can match.
  l.onRevenuePaid = [&](const std::string& id, const AdInfo& i) {
    seen.Add("paid:" + id + (std::isnan(i.revenue) ? ":nan" : ""));
  };
  l.onRewardReceived = [&](const std::string& id, const AdReward&, const AdInfo&) { seen.Add("reward:" + id); };
  return l;
}

// Records the app's pause notices as the components see them.
class PauseProbe : public Component {
 public:
  void OnApplicationPause(bool paused) override { log->push_back(paused ? "pause" : "resume"); }
  // Must be set before the first pause notice, because the override dereferences it unchecked.
  std::vector<std::string>* log = nullptr;
};

class SimulatedAdNetworkTest : public ::testing::Test {
 protected:
  // World and Application are shared by the whole process, so objects or a paused state left by an
  // earlier test would otherwise show up in this one.
  void SetUp() override {
    World::Get().Reset();
    World::Get().SetClock(std::make_shared<ManualClock>());
    Application::ResetForTests();
  }
  void TearDown() override {
    World::Get().Reset();
    Application::ResetForTests();
  }
  // Runs whole frames, rounded to the nearest count: 0.95 s at 0.05 s is 19 frames. Without the
  // added 0.5, a float quotient just under 19 would be cut to 18 and the deadline checks would be
  // one frame off.
  static void Step(float seconds, float dt = 0.05f) {
    for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) World::Get().StepFrame(dt);
  }
};

TEST_F(SimulatedAdNetworkTest, AnswersOnItsOwnThreadWhenTheEngineClockReachesTheLatency) {
  SimulatedAdNetworkScript script;
  script.defaults.loadLatency = 1.0;
  SimulatedAdNetwork net(script);
  Seen seen;
  auto sub = net.Subscribe(AdFormat::Interstitial, Record(seen));
  net.Load(AdFormat::Interstitial, "i1");
  Step(0.95f);
  EXPECT_TRUE(seen.Events().empty()) << "not before the latency has passed on the engine clock";
  EXPECT_FALSE(net.IsReady(AdFormat::Interstitial, "i1"));
  Step(0.05f);
  ASSERT_EQ(seen.Events(), std::vector<std::string>{"loaded:i1"});
  EXPECT_NE(seen.threads[0], std::this_thread::get_id());
  EXPECT_TRUE(net.IsReady(AdFormat::Interstitial, "i1"));
}

// The first two loads take the listed failures and their two messages, and the third takes the
// listed success. The fourth finds the list used up and falls to the fill rate, and as the third
// failure it wraps round to the first message.
TEST_F(SimulatedAdNetworkTest, LoadResultsThenFillRateDecideAndFailureMessagesTakeTurns) {
  SimulatedAdNetworkScript script;
  script.defaults.loadLatency = 0.1;
  script.defaults.loadResults = {false, false, true};
  script.defaults.fillRate = 0.0;
  script.defaults.loadFailureMessages = {"No fill", "Timeout"};
  SimulatedAdNetwork net(script);
  Seen seen;
  auto sub = net.Subscribe(AdFormat::Rewarded, Record(seen));
  for (int i = 0; i < 4; ++i) {
    net.Load(AdFormat::Rewarded, "r");
    Step(0.1f);
    // Showing uses up the loaded ad, so the fourth pass makes a new attempt. The show's own events
    // land between the third and the last result, which is why the last one is read with back().
    if (net.IsReady(AdFormat::Rewarded, "r")) net.Show(AdFormat::Rewarded, "r", "", "");
    Step(7);
  }
  auto ev = seen.Events();
  ASSERT_GE(ev.size(), 4u);
  EXPECT_EQ(ev[0], "failed:r:No fill");
  EXPECT_EQ(ev[1], "failed:r:Timeout");
  EXPECT_EQ(ev[2], "loaded:r");
  EXPECT_EQ(ev.back(), "failed:r:No fill") << "the fill rate of 0 decides after the listed results";
}

TEST_F(SimulatedAdNetworkTest, AFullScreenShowPausesTheAppAndResumesItAfterHidden) {
  SimulatedAdNetworkScript script;
  script.defaults.loadLatency = 0.1;
  script.defaults.displayDelay = 0.1;
  script.defaults.closeAfter = 2.0;
  script.defaults.rewardAfterClose = 0.3;
  script.defaults.revenue = std::nan("");
  SimulatedAdNetwork net(script);
  std::vector<std::string> pauses;
  auto* probe = GameObject::Create("probe")->AddComponent<PauseProbe>();
  probe->log = &pauses;
  Seen seen;
  auto sub = net.Subscribe(AdFormat::Rewarded, Record(seen));
  net.Load(AdFormat::Rewarded, "r");
  Step(0.1f);
  net.Show(AdFormat::Rewarded, "r", "", "");
  EXPECT_FALSE(net.IsReady(AdFormat::Rewarded, "r")) << "the ad is used up by its show";
  // One frame is half the display delay, so the app has to be paused from the show on, not just
  // once the ad is reported as displayed.
  Step(0.05f);
  EXPECT_TRUE(Application::isPaused());
  // Now 2.15 s after the show: the 0.1 s display delay and the 2.0 s until the close have passed,
  // but the reward, 0.3 s after the close, is still to come.
  Step(2.1f);
  EXPECT_FALSE(Application::isPaused());
  Step(0.3f);
  EXPECT_EQ(seen.Events(), (std::vector<std::string>{"loaded:r", "displayed:r", "paid:r:nan", "hidden:r", "reward:r"}));
  EXPECT_EQ(pauses, (std::vector<std::string>{"pause", "resume"}));
  auto shows = net.Shows();
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_TRUE(shows[0].displayed && shows[0].hidden && shows[0].rewardSent);
}

// The cases run in one World without a reset between them, so a pause left by one would carry into
// the next. Revenue reports are off to keep the expected lists to the show's outcome.
TEST_F(SimulatedAdNetworkTest, ShowOutcomesFollowTheScript) {
  struct Case {
    const char* name;
    bool ready, fails, silent, reportsHidden;
    std::vector<std::string> expected;
  } cases[] = {
      {"not ready", false, false, false, true, {"displayFailed:x:Ad not ready"}},
      {"display failure", true, true, false, true, {"loaded:x", "displayFailed:x:Simulated display failure"}},
      {"silent", true, false, true, true, {"loaded:x"}},
      {"hidden never reported", true, false, false, false, {"loaded:x", "displayed:x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedAdNetworkScript script;
    script.defaults.loadLatency = 0.1;
    script.defaults.displayFails = c.fails;
    script.defaults.showSilent = c.silent;
    script.defaults.reportsHidden = c.reportsHidden;
    script.defaults.reportsRevenue = false;
    script.defaults.closeAfter = 1;
    SimulatedAdNetwork net(script);
    Seen seen;
    auto sub = net.Subscribe(AdFormat::Interstitial, Record(seen));
    if (c.ready) {
      net.Load(AdFormat::Interstitial, "x");
      Step(0.1f);
    }
    net.Show(AdFormat::Interstitial, "x", "", "");
    // Longer than the 1 s until the close, so the ad is over even where its hiding is never
    // reported, and the app must be running again.
    Step(3);
    EXPECT_EQ(seen.Events(), c.expected);
    EXPECT_FALSE(Application::isPaused()) << "the app is never left paused";
  }
}

TEST_F(SimulatedAdNetworkTest, ViewsLoadWhenCreatedRefreshAndDropWhatWasOnItsWayAfterDestroy) {
  SimulatedAdNetworkScript script;
  script.defaults.loadLatency = 0.2;
  script.defaults.refreshInterval = 1.0;
  SimulatedAdNetwork net(script);
  std::atomic<int> loaded{0}, paid{0};
  AdViewListener l;
  l.onLoaded = [&](const std::string&, const AdInfo&) { ++loaded; };
  l.onRevenuePaid = [&](const std::string&, const AdInfo&) { ++paid; };
  auto sub = net.Subscribe(AdFormat::Banner, l);
  net.CreateView(AdFormat::Banner, "b", AdViewPosition::BottomCenter);
  net.SetViewExtraParameter(AdFormat::Banner, "b", "adaptive_banner", "True");
  Step(0.2f);
  EXPECT_EQ(loaded, 1);
  // At 1.5 s in all there has been time for one refresh after the first load at 0.2 s, even with
  // the interval and latency added up (1.4 s), but not for a second.
  Step(1.3f);
  EXPECT_EQ(loaded, 2) << "auto-refresh loads again";
  EXPECT_EQ(paid, 2);
  net.StopViewAutoRefresh(AdFormat::Banner, "b");
  Step(3);
  EXPECT_EQ(loaded, 2);
  // Refresh is switched on again just before the destroy, so the steps that follow would show a
  // load that outlived its view.
  net.StartViewAutoRefresh(AdFormat::Banner, "b");
  net.DestroyView(AdFormat::Banner, "b");
  Step(3);
  EXPECT_EQ(loaded, 2);
  // The record can still be read after the destroy; only its exists flag changes.
  auto v = net.View(AdFormat::Banner, "b");
  ASSERT_TRUE(v);
  EXPECT_FALSE(v->exists);
  net.CreateView(AdFormat::MRec, "m", 10.0f, 20.0f);
  auto m = net.View(AdFormat::MRec, "m");
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->customPosition);
  EXPECT_FLOAT_EQ(m->yDp, 20.0f);
}

TEST_F(SimulatedAdNetworkTest, InitialisesAfterItsDelayOrNever) {
  for (bool never : {false, true}) {
    SimulatedAdNetworkScript script;
    script.initDelay = 0.5;
    script.initNever = never;
    script.countryCode = "VN";
    SimulatedAdNetwork net(script);
    std::string country;
    std::mutex m;
    auto sub = net.SubscribeInitialized([&](const AdSdkConfiguration& c) {
      std::lock_guard lock(m);
      country = c.countryCode;
    });
    net.Initialize();
    // Nine frames reach 0.45 s, just short of the delay; the two after them reach 0.55 s, just
    // past it.
    Step(0.45f);
    EXPECT_FALSE(net.IsInitialized());
    Step(0.1f);
    EXPECT_EQ(net.IsInitialized(), !never);
    std::lock_guard lock(m);
    EXPECT_EQ(country, never ? "" : "VN");
  }
}

TEST_F(SimulatedAdNetworkTest, InjectedNotificationsReachTheListenersForAnyId) {
  SimulatedAdNetwork net;
  Seen seen;
  auto sub = net.Subscribe(AdFormat::Interstitial, Record(seen));
  // Nothing was loaded or shown under this id, so the notification comes from the injection alone,
  // 0.5 s later on the engine clock.
  net.Inject(AdFormat::Interstitial, "nobody", SimulatedNotification::Hidden, 0.5);
  Step(0.5f);
  EXPECT_EQ(seen.Events(), std::vector<std::string>{"hidden:nobody"});
}

TEST_F(SimulatedAdNetworkTest, ScriptsReadFromJsonKeepDefaultsAndNameBadFields) {
  // Revenue is given as a string because JSON has no NaN literal. A null reward_after_close leaves
  // the optional empty, which differs from leaving the field out and keeping the default.
  auto s = SimulatedAdNetworkScript::FromJson(nlohmann::json::parse(R"({
    "init_delay": 1.5, "defaults": {"fill_rate": 0.5, "revenue": "NaN"},
    "units": {"r1": {"reward_after_close": null, "close_after": 3}},
    "strays": [{"format": "rewarded", "id": "zz", "event": "reward_received", "at": 2}]})"));
  EXPECT_DOUBLE_EQ(s.initDelay, 1.5);
  EXPECT_DOUBLE_EQ(s.defaults.fillRate, 0.5);
  EXPECT_TRUE(std::isnan(s.defaults.revenue));
  EXPECT_DOUBLE_EQ(s.defaults.loadLatency, 0.5) << "missing fields keep their defaults";
  EXPECT_FALSE(s.ForUnit("r1").rewardAfterClose.has_value());
  EXPECT_TRUE(std::isnan(s.ForUnit("r1").revenue)) << "a unit starts from the script's defaults";
  EXPECT_DOUBLE_EQ(s.ForUnit("other").closeAfter, 5.0);
  ASSERT_EQ(s.strays.size(), 1u);
  EXPECT_EQ(s.strays[0].kind, SimulatedNotification::RewardReceived);

  try {
    // The error has to carry the full path to the field, so that a bad value can be found in a
    // script with many units.
    SimulatedAdNetworkScript::FromJson(nlohmann::json::parse(R"({"units": {"x": {"load_latency": -1}}})"));
    FAIL() << "a negative latency is refused";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("units.x.load_latency"), std::string::npos) << e.what();
  }
  // A file that can't be read gives the default script instead of throwing, unlike a bad field.
  auto fallback = SimulatedAdNetworkScript::FromFile("/nonexistent/script.json");
  EXPECT_DOUBLE_EQ(fallback.defaults.fillRate, 1.0);
}

// Two loads are heard in each of the 50 rounds before the disconnect, which makes 100. The later
// two would push the count higher if a disconnected listener were still called.
TEST_F(SimulatedAdNetworkTest, UnsubscribedListenersHearNothingAndClientsComeAndGoCleanly) {
  std::atomic<int> calls{0};
  for (int i = 0; i < 50; ++i) {
    SimulatedAdNetworkScript script;
    script.defaults.loadLatency = 0.05;
    auto net = std::make_shared<SimulatedAdNetwork>(script);
    FullscreenAdListener l;
    l.onLoaded = [&](const std::string&, const AdInfo&) { ++calls; };
    auto sub = net->Subscribe(AdFormat::AppOpen, l);
    net->Load(AdFormat::AppOpen, "o");
    net->Load(AdFormat::AppOpen, "o2");
    Step(0.05f);
    sub.Disconnect();
    net->Load(AdFormat::AppOpen, "o3");
    net->Load(AdFormat::AppOpen, "o4");  // left on its way when the client goes
  }
  // Two more frames outlast the 0.05 s latency, so a load still pending when its client was
  // destroyed would have come due by now.
  Step(0.1f);
  EXPECT_EQ(calls, 100);
}

}  // namespace
