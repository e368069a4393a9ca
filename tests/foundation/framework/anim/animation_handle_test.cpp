/*
 * Checks two components that drive a SkeletonAnimation: AnimationHandle, which plays clips by name
 * on numbered tracks, and PlaySpineAnim, which runs a timed list of clips. Skeletons are built
 * from small JSON texts with known clip lengths, and a manual clock is stepped in 0.1 s frames, so
 * each expectation follows from adding up durations. Both fixtures depend on the global World,
 * which is reset so that objects and time do not leak between tests.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/anim/skeleton.h"
#include "engine/core/world.h"
#include "foundation/framework/anim/AnimationHandle.h"

using namespace engine;

namespace {

// Puts the skeleton on a child of the handle's object. The tests never hand it over, so the handle
// has to find it by itself before State() can be used.
class AnimationHandleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    World::Get().SetClock(std::make_shared<ManualClock>());
    GameObject* go = GameObject::Create("boss");
    auto* sk = GameObject::Create("skeleton", go)->AddComponent<SkeletonAnimation>();
    sk->skeletonDataAsset = SkeletonData::FromJson(nlohmann::json::parse(R"({"animations": [
        {"name": "idle", "duration": 1}, {"name": "attack", "duration": 0.5, "events": [{"name": "hit", "time": 0.3}]},
        {"name": "die", "duration": 0.8}]})"),
                                                   "boss.json");
    handle = go->AddComponent<AnimationHandle>();
    handle->Initialize();
  }
  void TearDown() override { World::Get().Reset(); }
  AnimationHandle* handle = nullptr;
  AnimationState* State() { return handle->skeletonAnimation->state(); }
};

TEST_F(AnimationHandleTest, RunningLoopIsNotRestartedAndOneShotClearsItsTrack) {
  handle->PlayAnimation("idle", 0.2f, 0, true, false);
  TrackEntry* first = State()->GetCurrent(0);
  World::Get().StepFrames(3, 0.1f);
  // Asking for the loop that already runs keeps the same entry. Its time stays at 3 x 0.1 = 0.3 s;
  // a restart would put it back to 0.
  handle->PlayAnimation("idle", 0.2f, 0, true, false);
  EXPECT_EQ(State()->GetCurrent(0), first) << "set once";
  EXPECT_NEAR(first->trackTime(), 0.3, 1e-5);

  int hits = 0;
  auto h = handle->AddEventHandler([&](TrackEntry*, const EventData& e) { hits += e.name == "hit"; });
  handle->PlayAnimation("attack", 0.1f, 0, false, false);
  EXPECT_EQ(handle->layerAnimator[0], "attack");
  // 0.4 s in, the hit at 0.3 s has passed but the 0.5 s clip has not ended, so the track is still
  // occupied. Two more frames reach 0.6 s and empty it.
  World::Get().StepFrames(4, 0.1f);
  EXPECT_EQ(hits, 1);
  ASSERT_NE(State()->GetCurrent(0), nullptr);
  World::Get().StepFrames(2, 0.1f);
  EXPECT_EQ(State()->GetCurrent(0), nullptr) << "empty after the attack's length";
  h.Disconnect();
  EXPECT_FALSE(h.connected());

  // The last argument makes the difference from the attack: the clip stays on its track after its
  // end. The 2 s stepped here are well beyond its 0.8 s.
  handle->PlayAnimation("die", 0.1f, 0, false, true);
  World::Get().StepFrames(20, 0.1f);
  ASSERT_NE(State()->GetCurrent(0), nullptr) << "the last pose holds";
  EXPECT_EQ(State()->GetCurrent(0)->AnimationName(), "die");
}

TEST_F(AnimationHandleTest, EmptyNameAndAbsentClipClearTheTrack) {
  handle->PlayAnimation("idle", 0, 1, true, false);
  handle->PlayAnimation("", 0, 1, true, false);
  EXPECT_EQ(State()->GetCurrent(1), nullptr);
  EXPECT_EQ(handle->layerAnimator[1], "");
  handle->PlayAnimation("idle", 0, 1, true, false);
  // The cast selects the overload that takes a clip instead of a name.
  handle->PlayAnimation(static_cast<const Animation*>(nullptr), 0, 1, false, false);
  EXPECT_EQ(State()->GetCurrent(1), nullptr);
  EXPECT_EQ(handle->layerAnimator[1], "");
  EXPECT_EQ(handle->GetAnimation("nope"), nullptr);
  EXPECT_FLOAT_EQ(handle->GetDuration("die"), 0.8f);
  handle->PlayAnimation("idle", 0, 0, true, false);
  // Clearing one track leaves an empty name in layerAnimator, whereas the reset removes the
  // entries themselves.
  handle->ResetAnimator();
  EXPECT_TRUE(handle->layerAnimator.empty());
  EXPECT_EQ(State()->GetCurrent(0), nullptr);
}

TEST_F(AnimationHandleTest, TimeScaleSpeedsTheEvents) {
  int hits = 0;
  auto h = handle->AddEventHandler([&](TrackEntry*, const EventData&) { ++hits; });
  handle->SetTimeScale(2);
  handle->PlayAnimation("attack", 0, 0, true, false);
  // The hits fall at 0.3, 0.8, 1.3 and 1.8 s of clip time, one in each pass of the loop.
  World::Get().StepFrames(10, 0.1f);  // 2 s of clip time, a 0.5 s loop
  EXPECT_EQ(hits, 4);
}

}  // namespace

namespace {

TEST(PlaySpineAnimTest, PlaysItsClipsInTurnAndRepeats) {
  World::Get().Reset();
  World::Get().SetClock(std::make_shared<ManualClock>());
  GameObject* go = GameObject::Create("decor");
  // Kept inactive while the fields are filled in, so that the sequence starts with them set when
  // the object is activated.
  go->SetActive(false);
  auto* sk = GameObject::Create("skeleton", go)->AddComponent<SkeletonAnimation>();
  sk->skeletonDataAsset = SkeletonData::FromJson(
      nlohmann::json::parse(R"({"animations": [{"name": "a", "duration": 0.5}, {"name": "b", "duration": 0.3}]})"), "d.json");
  auto* p = go->AddComponent<PlaySpineAnim>();
  p->_skelAnim = sk;
  p->animName = {"a", "b"};
  p->delayFirstAnim = 0.2f;
  p->delayBetweenAnim = 0.1f;
  p->isRepeat = true;
  p->delayRepeat = 0.4f;
  go->SetActive(true);
  auto current = [&] {
    TrackEntry* e = sk->state()->GetCurrent(0);
    return e ? e->AnimationName() : std::string("-");
  };
  World::Get().StepFrames(2, 0.1f);
  EXPECT_EQ(current(), "a") << "after the first delay";
  // The first clip starts at 0.2 s, and 0.5 s of clip plus a 0.1 s pause bring the second one at
  // 0.8 s, which is frame eight.
  World::Get().StepFrames(6, 0.1f);
  EXPECT_EQ(current(), "b") << "after a's length and the pause";
  World::Get().StepFrames(10, 0.1f);  // b 0.3 + 0.1, repeat 0.4, first delay 0.2
  EXPECT_EQ(current(), "a") << "the sequence started again";
  // Switching the object off must also end the running sequence, so no coroutine handle remains.
  go->SetActive(false);
  EXPECT_FALSE(p->cor_Anim);
  World::Get().Reset();
}

}  // namespace
