/*
 * Runs coroutine tasks, events, frame hooks and the random source through small scenarios,
 * checking when a callback runs and when it has to stop. The task and frame hook cases share the
 * global World, which is reset before and after them and given a manual clock; frames pass through
 * Step. Tasks and handlers report by writing to locals of the test body, and the checks read those
 * between steps. The event and random cases work without that fixture, so the one that creates a
 * component resets the World itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/event.h"
#include "engine/core/random.h"
#include "engine/core/task.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

class TaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    World::Get().SetClock(std::make_shared<ManualClock>());
  }
  void TearDown() override { World::Get().Reset(); }
  static void Step(int n = 1, float dt = 0.1f) { World::Get().StepFrames(n, dt); }
};

class Host : public Component {};

// Both parameters are copied into the coroutine frame and survive the co_await; the int behind
// done has to outlive the task.
Task CountSeconds(float s, int* done) {
  co_await WaitSeconds(s);
  ++*done;
}

TEST_F(TaskTest, ScaledWaitStopsAtTimeScaleZeroRealWaitDoesNot) {
  auto* host = GameObject::Create("h")->AddComponent<Host>();
  int scaled = 0, real = 0;
  host->StartCoroutine(CountSeconds(0.3f, &scaled));
  // The pointer is a parameter, not a capture: captures live in the closure, a temporary that is
  // gone after this statement, while the suspended body reads done later.
  host->StartCoroutine([](int* done) -> Task {
    co_await WaitRealSeconds(0.3f);
    ++*done;
  }(&real));
  // Ten frames now add 1 s of real time but 10 x 0.1 x 0 = 0 s of scaled time, so the scaled wait
  // still needs its full 0.3 s afterwards.
  Time::setTimeScale(0);
  Step(10);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(real, 1);
  Time::setTimeScale(1);
  Step(2);
  EXPECT_EQ(scaled, 0) << "0.2 s of 0.3 s";
  Step(1);
  EXPECT_EQ(scaled, 1);
}

TEST_F(TaskTest, NextFrameNeverResumesInTheSameFrame) {
  auto* host = GameObject::Create("h")->AddComponent<Host>();
  std::vector<int64_t> frames;
  host->StartCoroutine([](std::vector<int64_t>* out) -> Task {
    out->push_back(Time::frameCount());
    co_await NextFrame();
    out->push_back(Time::frameCount());
    // A wait of zero seconds still yields: it resumes in frame 2, not in frame 1 where it began.
    co_await WaitSeconds(0);
    out->push_back(Time::frameCount());
  }(&frames));
  Step(3);
  EXPECT_EQ(frames, (std::vector<int64_t>{0, 1, 2}));
}

TEST_F(TaskTest, TaskStopsWithItsOwnerAndByHandle) {
  auto* a = GameObject::Create("a")->AddComponent<Host>();
  auto* b = GameObject::Create("b")->AddComponent<Host>();
  int doneA = 0, doneB = 0, doneC = 0;
  a->StartCoroutine(CountSeconds(0.5f, &doneA));
  auto hb = b->StartCoroutine(CountSeconds(0.5f, &doneB));
  // Started without an owner, this one is the control: it finishes within the 1 s stepped below,
  // so the zeros for a and b come from being stopped, not from too few frames.
  auto hc = Tasks::Start(CountSeconds(0.5f, &doneC));
  a->gameObject()->SetActive(false);
  b->StopCoroutine(hb);
  Step(10);
  EXPECT_EQ(doneA, 0);
  EXPECT_EQ(doneB, 0);
  EXPECT_EQ(doneC, 1);
  a->gameObject()->SetActive(true);
  Step(10);
  EXPECT_EQ(doneA, 0) << "a stopped task does not come back on re-enable";
  EXPECT_FALSE(hc->Running());
}

TEST_F(TaskTest, AwaitChildTaskAndPredicates) {
  auto* host = GameObject::Create("h")->AddComponent<Host>();
  bool flag = false;
  int stage = 0;
  host->StartCoroutine([](bool* f, int* st) -> Task {
    int inner = 0;
    // inner lives in this coroutine's frame, so the child can write to it while the parent is
    // suspended. The stage of 1 + 1 = 2 shows the child finished before the parent went on.
    co_await CountSeconds(0.2f, &inner);
    *st = 1 + inner;
    co_await WaitUntil([f] { return *f; });
    *st = 3;
    co_await WaitWhile([f] { return *f; });
    *st = 4;
  }(&flag, &stage));
  Step(1);
  EXPECT_EQ(stage, 0);
  Step(2);
  EXPECT_EQ(stage, 2);
  Step(3);
  EXPECT_EQ(stage, 2);
  flag = true;
  // The flag ends the first wait and at the same time holds the second, so the stage rests at 3
  // until the flag drops.
  Step(1);
  EXPECT_EQ(stage, 3);
  flag = false;
  Step(1);
  EXPECT_EQ(stage, 4);
}

TEST_F(TaskTest, DestroyedOwnerFreesItsTasks) {
  auto* host = GameObject::Create("h")->AddComponent<Host>();
  int done = 0;
  auto h = host->StartCoroutine(CountSeconds(1.0f, &done));
  Destroy(host->gameObject());
  Step(20);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(h->Running());
  EXPECT_EQ(Tasks::RunningCount(), 0);
}

TEST(EventTest, ChangesWhileRaisedAreSafe) {
  Event<int> ev;
  std::vector<std::string> log;
  Connection second, third;
  Connection first = ev.Connect([&](int v) {
    log.push_back("first" + std::to_string(v));
    second.Disconnect();  // removed before its turn: skipped
    third = ev.Connect([&](int w) { log.push_back("third" + std::to_string(w)); });
  });
  second = ev.Connect([&](int) { log.push_back("second"); });
  EXPECT_TRUE(ev.HasSubscribers());
  ev.Raise(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first1"}));
  third.Disconnect();
  log.clear();
  ev.Raise(2);
  EXPECT_EQ(log.front(), "first2");
  EXPECT_EQ(log.size(), 1u) << "third was removed, the newly added one waits for the next raise";
}

TEST(EventTest, HandlerCanUnsubscribeItself) {
  Event<> ev;
  int calls = 0;
  Connection self;
  self = ev.Connect([&] {
    ++calls;
    self.Disconnect();
  });
  ev.Raise();
  ev.Raise();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(ev.HasSubscribers());
}

// A component keeps its connection as a member: once destroyed, it is never called.
struct Listener : Component {
  int* calls = nullptr;
  Connection sub;
  void Listen(Event<>& ev) {
    // The handler captures this, so it must not outlive the component; sub is a member and ends
    // the subscription when it is destroyed.
    sub = ev.Connect([this] { ++*calls; });
  }
};

TEST(EventTest, AConnectionEndsWithItsOwnerAndMayOutliveTheEvent) {
  World::Get().Reset();
  Event<> ev;
  int calls = 0;
  auto* listener = GameObject::Create("listener")->AddComponent<Listener>();
  listener->calls = &calls;
  listener->Listen(ev);
  ev.Raise();
  DestroyImmediate(listener->gameObject());
  ev.Raise();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(ev.HasSubscribers());

  // Moving hands the subscription over; reassigning ends the old one.
  Connection a = ev.Connect([&] { calls += 10; });
  Connection b = std::move(a);
  EXPECT_FALSE(a.connected());
  EXPECT_TRUE(b.connected());
  ev.Raise();
  EXPECT_EQ(calls, 11);
  // Had the old handler stayed connected, the next raise would give 11 + 10 + 100 = 121 rather
  // than 111.
  b = ev.Connect([&] { calls += 100; });
  ev.Raise();
  EXPECT_EQ(calls, 111);
  EXPECT_EQ(ev.SubscriberCount(), 1);

  auto* gone = new Event<>();
  Connection late = gone->Connect([&] { ++calls; });
  delete gone;
  EXPECT_FALSE(late.connected());
  late.Disconnect();  // harmless after the event
  World::Get().Reset();
}

TEST_F(TaskTest, WorldResetEndsAFrameHookAndLeavesItsConnectionInert) {
  int stale = 0, fresh = 0;
  Connection hook = World::Get().ConnectPhaseHook(FramePhase::PreRender, [&] { ++stale; });
  Step();
  EXPECT_EQ(stale, 1);
  World::Get().Reset();
  EXPECT_FALSE(hook.connected());
  // Connected before the stale hook is dropped: if that one could still reach into the new World,
  // next might be lost and fresh would stay 0.
  Connection next = World::Get().ConnectPhaseHook(FramePhase::PreRender, [&] { ++fresh; });
  hook = Connection();  // ending the stale one now touches no hook of the new world
  Step();
  EXPECT_EQ(stale, 1) << "the reset ended it";
  EXPECT_EQ(fresh, 1);
  EXPECT_TRUE(next.connected());
}

TEST_F(TaskTest, FrameHooksMayEndThemselvesAddOthersAndResetTheWorldWhileTheyRun) {
  std::vector<std::string> calls;
  Connection self, added, later;
  self = World::Get().ConnectPhaseHook(FramePhase::PreRender, [&] {
    calls.push_back("self");
    self.Disconnect();  // ends the hook that runs now
    // Goes behind later and runs in this very pass, unlike an event handler added during Raise,
    // which waits for the next one.
    added = World::Get().ConnectPhaseHook(FramePhase::PreRender, [&] { calls.push_back("added"); });
  });
  later = World::Get().ConnectPhaseHook(FramePhase::PreRender, [&] { calls.push_back("later"); });
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "later", "added"})) << "one added in the pass runs in it";
  calls.clear();
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"later", "added"}));
  EXPECT_FALSE(self.connected());

  // A reset from inside a hook ends every hook; the one running finishes first.
  int after = 0;
  Connection resetter = World::Get().ConnectPhaseHook(FramePhase::PreRender, [&] {
    World::Get().Reset();
    ++after;
  });
  calls.clear();
  Step();
  EXPECT_EQ(after, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"later", "added"}));
  EXPECT_FALSE(resetter.connected());
  EXPECT_FALSE(later.connected());
  calls.clear();
  Step();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(after, 1);
}

TEST(RandomTest, RangesAndSeededReproducibility) {
  Random::Seed(42);
  std::vector<int> first;
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(1, 7);
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 7);
    if (i < 20) first.push_back(v);
    float f = Random::Range(0.0f, 1.0f);
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 1.0f);
    sawLow |= v == 1;
    sawHigh |= v == 6;
  }
  EXPECT_TRUE(sawLow && sawHigh);
  // An empty range gives its lower bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
  Random::Seed(42);
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(Random::Range(1, 7), first[i]);
    // The result is not needed but the call is: the first run drew a float after each integer, and
    // the replay repeats that order so the integers line up.
    Random::Range(0.0f, 1.0f);
  }
}

}  // namespace
