/*
 * Queues callbacks on MainThreadExecutor from the test thread and from workers, then steps frames
 * and checks which callbacks ran, in what order and in which frame. The fixture puts one executor
 * component in the world; the static Execute calls fill a queue that is drained when Step runs a
 * frame. Callbacks write to locals captured by reference, so a test steps its frames before those
 * locals go out of scope.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "sdk/support/sdk_fixture.h"

using namespace sdk_test;

namespace {

class MainThreadExecutorTest : public SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    engine::GameObject::Create("executor")->AddComponent<MainThreadExecutor>();
  }
};

TEST_F(MainThreadExecutorTest, CallbacksFromManyThreadsRunOnceEachInAppendOrderPerThread) {
  constexpr int kThreads = 4, kEach = 500;
  std::vector<std::vector<int>> ran(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &ran] {
      // The worker only queues. The push happens later, when a frame runs the callback, which is
      // why ran needs no lock.
      for (int i = 0; i < kEach; ++i) MainThreadExecutor::Execute([t, i, &ran] { ran[static_cast<size_t>(t)].push_back(i); });
    });
  // Frames run while the threads are still queueing.
  for (int f = 0; f < 20; ++f) Step(kDt);
  // The joins come before the last step, so that frame finds the rest of the 2000 callbacks
  // queued. Stepping first could leave some behind and fail the size check.
  for (auto& th : threads) th.join();
  Step(kDt);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(ran[static_cast<size_t>(t)].size(), static_cast<size_t>(kEach));
    for (int i = 0; i < kEach; ++i) EXPECT_EQ(ran[static_cast<size_t>(t)][static_cast<size_t>(i)], i);
  }
}

TEST_F(MainThreadExecutorTest, ACallbackQueuedByACallbackRunsInTheNextFrame) {
  std::vector<int64_t> frames;
  MainThreadExecutor::Execute([&] {
    frames.push_back(engine::Time::frameCount());
    MainThreadExecutor::Execute([&] { frames.push_back(engine::Time::frameCount()); });
  });
  Step(kDt);
  // One entry here shows that the inner callback was held back and not run in the same drain.
  ASSERT_EQ(frames.size(), 1u);
  Step(kDt);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1], frames[0] + 1);
}

TEST_F(MainThreadExecutorTest, AFailingCallbackIsLoggedAndTheRestOfItsBatchRuns) {
  LogCapture log;
  int after = 0;
  MainThreadExecutor::Execute([] { throw std::runtime_error("boom"); });
  MainThreadExecutor::Execute([&] { ++after; });
  Step(kDt);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(log.Contains("[TavrikSDK] MainThreadExecutor:Update: a queued callback failed: boom"));
}

TEST_F(MainThreadExecutorTest, ACallbackBoundToADestroyedObjectIsSkipped) {
  auto* owner = engine::GameObject::Create("owner");
  int ran = 0;
  MainThreadExecutor::Execute(*owner, [&] { ++ran; });
  MainThreadExecutor::Execute(std::function<void()>());  // a missing callback is ignored
  engine::DestroyImmediate(owner);
  Step(kDt);
  EXPECT_EQ(ran, 0);
}

TEST_F(MainThreadExecutorTest, CallbacksQueuedBeforeTheComponentWakesRunOnceItDoes) {
  // Reset drops the executor made in SetUp, so the callback must wait without a component.
  engine::World::Get().Reset();
  engine::World::Get().SetClock(std::make_shared<engine::ManualClock>());
  int ran = 0;
  MainThreadExecutor::Execute([&] { ++ran; });
  Step(kDt);
  EXPECT_EQ(ran, 0) << "no executor yet";
  engine::GameObject::Create("executor")->AddComponent<MainThreadExecutor>();
  Step(kDt);
  EXPECT_EQ(ran, 1);
}

}  // namespace
