/*
 * Checks tweens by stepping a manual clock and reading the value they write. A tween made with To
 * reads its start through a getter and writes through a setter, and the tests follow it through
 * delay, loops, completion and kill. The setters mostly write to locals of the test body, so no
 * tween may be stepped after its test has ended. Most steps are 0.1 s, which lets the expected
 * values be worked out as elapsed time over duration.
 */
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    World::Get().SetClock(std::make_shared<ManualClock>());
    Tweens::KillAll();
    // Installed last, so that it acts on the freshly reset world the test will step.
    Tweens::Install();
  }
  void TearDown() override {
    // Tweens still alive here refer to locals of a test body that has already returned, so they
    // are dropped before anything else happens.
    Tweens::KillAll();
    World::Get().Reset();
  }
  static void Step(int frames, float dt = 0.1f) { World::Get().StepFrames(frames, dt); }
};

TEST_F(TweenTest, LinearFloatReachesEndAndCompletesOnce) {
  float v = 0;
  int done = 0;
  Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f)
      .SetEase(Ease::Linear)
      .OnComplete([&] { ++done; });
  // Half of the 1 s duration gives half of 10; the next five frames land exactly on the end.
  Step(5);
  EXPECT_NEAR(v, 5.0f, 1e-4f);
  Step(5);
  EXPECT_FLOAT_EQ(v, 10.0f);
  EXPECT_EQ(done, 1);
  Step(3);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, StartValueIsReadAfterTheDelay) {
  float v = 0;
  Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.5f).SetDelay(0.3f).SetEase(Ease::Linear);
  Step(2);  // 0.2 s: still waiting
  EXPECT_FLOAT_EQ(v, 0.0f);
  // From here the tween must run from 0.5 to 1. Had it read its start when created, the check
  // below would find 0.
  v = 0.5f;  // moved by someone else during the delay
  Step(1);   // delay ends exactly: nothing left of the frame
  EXPECT_NEAR(v, 0.5f, 1e-4f);
  Step(5);
  EXPECT_FLOAT_EQ(v, 1.0f);
}

TEST_F(TweenTest, YoyoLoopsEndWhereTheLastPassEnds) {
  struct Case {
    int loops;
    float end;
  };
  // Passes run 0 to 1, then 1 to 0, and so on: two passes end at 0, three at 1.
  for (Case c : {Case{2, 0.0f}, Case{3, 1.0f}}) {
    float v = 0;
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.2f)
        .SetEase(Ease::Linear)
        .SetLoops(c.loops, LoopType::Yoyo);
    Step(3);  // 0.3 s: half-way back on the second pass
    EXPECT_NEAR(v, 0.5f, 1e-4f) << c.loops;
    // That makes 1.3 s, past the 0.6 s of three passes, so the tween is over before v goes out of
    // scope.
    Step(10);
    EXPECT_FLOAT_EQ(v, c.end) << c.loops;
  }
}

TEST_F(TweenTest, EndlessLoopRunsUntilKilled) {
  float v = 0;
  auto t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.2f).SetLoops(-1).SetEase(Ease::Linear);
  // 2.5 s is over twelve passes of 0.2 s, and the tween is still active.
  Step(25);
  EXPECT_TRUE(t.IsActive());
  t.Kill();
  float frozen = v;
  Step(2);
  EXPECT_FLOAT_EQ(v, frozen);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KillWithCompleteJumpsToEndAndRunsCallback) {
  float v = 0;
  int done = 0;
  auto t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 4.0f, 1.0f).OnComplete([&] { ++done; });
  Step(1);
  // Completing early writes the end value at once, without a frame. The second call below finds a
  // finished tween and must not run the callback again.
  t.Kill(true);
  EXPECT_FLOAT_EQ(v, 4.0f);
  EXPECT_EQ(done, 1);
  t.Kill(true);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, TweenDiesSilentlyWithItsTarget) {
  auto* go = GameObject::Create("mover");
  int done = 0;
  Tweens::LocalMoveY(go->transform(), 150.0f, 1.0f).OnComplete([&] { ++done; });
  Step(2);
  DestroyImmediate(go);
  // Another 2 s would have finished the 1 s move, so done at 0 shows the callback went with the
  // target.
  Step(20);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, KillByTargetLeavesOthersRunning) {
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b");
  Tweens::Scale(a->transform(), 2.0f, 1.0f);
  Tweens::Scale(b->transform(), 2.0f, 1.0f);
  // The tween was made on the transform, yet it is found by the game object. The result is the
  // number killed.
  EXPECT_EQ(Tweens::Kill(a), 1);
  Step(10);
  EXPECT_EQ(a->transform().localScale(), (Vec3{1, 1, 1}));
  EXPECT_EQ(b->transform().localScale(), (Vec3{2, 2, 2}));
}

TEST_F(TweenTest, ScaledTweensStopAtTimeScaleZeroUnscaledOnesGoOn) {
  auto* go = GameObject::Create("ui");
  float scaled = 0, real = 0;
  Tweens::To([&] { return scaled; }, [&](float x) { scaled = x; }, 1.0f, 0.5f).SetTarget(go);
  Tweens::To([&] { return real; }, [&](float x) { real = x; }, 1.0f, 0.5f).SetUpdate(true);
  Time::setTimeScale(0);
  // 1 s of real time is twice the duration, so the unscaled tween finishes while the other has not
  // moved.
  Step(10);
  EXPECT_FLOAT_EQ(scaled, 0.0f);
  EXPECT_FLOAT_EQ(real, 1.0f);
  Time::setTimeScale(1);
}

TEST_F(TweenTest, DelayedCallCountsScaledTimeByDefault) {
  int calls = 0;
  Tweens::DelayedCall(0.5f, [&] { ++calls; });
  Step(4);
  EXPECT_EQ(calls, 0);
  Step(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, TweenStartedInsideAFrameFirstMovesOnTheNextFrame) {
  struct Starter : Component {
    float* value = nullptr;
    bool started = false;
    void Update() override {
      if (started) return;
      started = true;
      // The lambdas copy the pointer, so they do not depend on the component. It has to be set
      // before the first Update.
      Tweens::To([v = value] { return *v; }, [v = value](float x) { *v = x; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    }
  };
  float v = 0;
  auto* s = GameObject::Create("s")->AddComponent<Starter>();
  s->value = &v;
  Step(1);
  // A tween that also moved in the frame that started it would already show 0.1 here.
  EXPECT_FLOAT_EQ(v, 0.0f);
  Step(1);
  EXPECT_NEAR(v, 0.1f, 1e-4f);
}

TEST_F(TweenTest, CallbackThatStartsATweenIsSafe) {
  float v = 0;
  int second = 0;
  Tweens::DelayedCall(0.1f, [&] {
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.1f).OnComplete([&] { ++second; });
  });
  // The first frame ends the delay and starts the inner tween from within the callback, the second
  // can finish it, and the third is spare.
  Step(3);
  EXPECT_EQ(second, 1);
  EXPECT_FLOAT_EQ(v, 1.0f);
}

TEST_F(TweenTest, InstallTwiceStepsOnce) {
  Tweens::Install();
  float v = 0;
  Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f).SetEase(Ease::Linear);
  Step(1);
  // SetUp has installed once already; stepping twice per frame would give 0.2.
  EXPECT_NEAR(v, 0.1f, 1e-4f);
}

TEST(EaseTest, EndsAreFixedAndOutBackOvershoots) {
  // The loop relies on the Ease values running without gaps from 0 up to InOutBounce.
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 0.0f), 0.0f) << e;
    EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 1.0f), 1.0f) << e;
  }
  EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);
  EXPECT_NEAR(Evaluate(Ease::InOutCubic, 0.5f), 0.5f, 1e-6f);
  // 1 - (1 - 0.5)² = 0.75.
  EXPECT_NEAR(Evaluate(Ease::OutQuad, 0.5f), 0.75f, 1e-6f);
}

}  // namespace
