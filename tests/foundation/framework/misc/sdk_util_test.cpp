/*
 * Covers three unrelated helpers: time and screen-shape functions, coroutines that instantiate or
 * load by address, and a component that turns its object. Where time matters, a manual clock is
 * set after a world reset and frames are stepped by hand, so results follow from the step sizes.
 * The world is reset again at the end because these tests have no fixture to do it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/world.h"
#include "foundation/framework/AddressableCtrl.h"
#include "foundation/framework/SdkUtil.h"
#include "foundation/framework/anim/AnimationHandle.h"

using namespace engine;

namespace {

TEST(SdkUtilTest, TimestampsOfTenAndThirteenDigitsMeetAndShapesAreTold) {
  EXPECT_EQ(SdkUtil::timeStamp2DateTime(1767225600), SdkUtil::timeStamp2DateTime(1767225600000));
  // The limit is a value, not a digit count: 1000000000000 is still taken as seconds and
  // multiplied by 1000, while one more is taken as milliseconds.
  EXPECT_EQ(SdkUtil::timeStamp2DateTime(1000000000000).time_since_epoch().count(), 1000000000000LL * 1000);
  EXPECT_EQ(SdkUtil::timeStamp2DateTime(1000000000001).time_since_epoch().count(), 1000000000001LL);
  struct Case {
    int w, h;
    bool tablet;
  };
  // Width and height may be swapped without changing the answer, and a zero width gives false.
  for (Case c : {Case{1536, 2048, true}, Case{1080, 1920, false}, Case{2048, 1536, true}, Case{0, 100, false}})
    EXPECT_EQ(SdkUtil::isiPad(c.w, c.h), c.tablet) << c.w << "x" << c.h;
  World::Get().Reset();
  World::Get().SetClock(std::make_shared<ManualClock>(1767225600.0));
  // The clock counts in seconds and the result in milliseconds, hence the factor of 1000.
  EXPECT_EQ(SdkUtil::CurrentTimeMilis(), 1767225600000LL);
  World::Get().Reset();
}

// An empty component that exists only to run coroutines on.
class Host : public Component {};

TEST(AddressableCtrlTest, CompletesLaterAndReportsAnUnknownAddress) {
  World::Get().Reset();
  World::Get().SetClock(std::make_shared<ManualClock>());
  Templates::Register("Thing", [](GameObject&) {});
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  GameObject* got = nullptr;
  bool failed = false;
  host->StartCoroutine(AddressableCtrl::InstantiateAsset("Thing", [&](GameObject* g) { got = g; }));
  // The callbacks write to locals by reference, so the coroutines have to be finished or dropped
  // before the test returns.
  host->StartCoroutine(AddressableCtrl::InstantiateAsset("Missing", [&](GameObject*) {}, [&] { failed = true; }));
  EXPECT_EQ(got, nullptr) << "never in the same frame";
  World::Get().StepFrames(3, 0.1f);
  ASSERT_NE(got, nullptr);
  EXPECT_TRUE(failed);
  std::shared_ptr<SkeletonData> loaded;
  bool loadFailed = false;
  host->StartCoroutine(AddressableCtrl::LoadAsset<SkeletonData>("anim/skin_0", [&](auto d) { loaded = d; }));
  host->StartCoroutine(AddressableCtrl::LoadAsset<SkeletonData>("anim/none", {}, [&] { loadFailed = true; }));
  World::Get().StepFrames(2, 0.1f);
  EXPECT_NE(loaded, nullptr);
  EXPECT_TRUE(loadFailed);
  World::Get().Reset();
}

TEST(RotatorTest, TurnsByTheFrameTimeInvertedByDefault) {
  World::Get().Reset();
  World::Get().SetClock(std::make_shared<ManualClock>());
  auto* r = GameObject::Create("r")->AddComponent<Rotator>();
  World::Get().StepFrames(5, 0.1f);
  // Five frames of 0.1 make half a second, so -50 means 100 degrees a second, turned the negative
  // way.
  EXPECT_NEAR(r->transform().localRotation(), -50.0f, 1e-3);
  World::Get().Reset();
}

}  // namespace
