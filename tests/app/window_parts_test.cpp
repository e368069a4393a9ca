// The window's parts a match leans on: the keys' hold of the pointer, the role frames
// of the characters, the frame-time record.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/anim/skeleton.h"
#include "engine/core/world.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/scene_producers.h"
#include "engine/input/input.h"
#include "engine/input/joystick.h"
#include "engine/window/frame_stats.h"
#include "engine/window/input_bridge.h"
#include "engine/window/role_markers.h"

using namespace engine;
using window::FrameStats;
using window::InputBridge;

namespace {

class WindowParts : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    World::Get().SetClock(std::make_shared<ManualClock>());
    bridge.SetSize(540, 960);
  }
  void TearDown() override { World::Get().Reset(); }
  // The engine's frame after the bridge's calls of a window frame.
  void Frame() { World::Get().StepFrame(1.0f / 30); }
  static bool OffScreen(Vec3 p) { return p.x < -10000 && p.y < -10000; }

  InputBridge bridge;
};

TEST_F(WindowParts, HeldKeysHoldThePointerOffTheScreenAndGiveItBackOnRelease) {
  auto* stick = GameObject::Create("Joystick")->AddComponent<Joystick>();
  stick->Show();
  bridge.PointerMove({100, 200});
  bridge.BeginFrame();
  bridge.Keys(true, false, false, false);
  Frame();
  // The game walks while the primary pointer is held: the keys hold it, where no tap
  // can land.
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_TRUE(OffScreen(Input::mousePosition()));
  EXPECT_FLOAT_EQ(stick->Vertical(), 1);

  // The mouse waits meanwhile: it neither drags the stick nor presses anew.
  bridge.BeginFrame();
  bridge.PointerMove({300, 500});
  bridge.PointerButton(0, true, {300, 500});
  bridge.Keys(true, false, false, true);
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(OffScreen(Input::mousePosition()));
  EXPECT_NEAR(stick->Horizontal(), std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(stick->Vertical(), std::sqrt(0.5f), 1e-5f);

  bridge.BeginFrame();
  bridge.Keys(false, false, false, false);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 300);  // the mouse's point, y from the bottom
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 460);
  EXPECT_FLOAT_EQ(stick->Horizontal(), 0);
  EXPECT_FLOAT_EQ(stick->Vertical(), 0);
  EXPECT_FALSE(bridge.keysHoldPointer());
}

TEST_F(WindowParts, AStickShownWhileAKeyIsHeldTakesItsDirection) {
  auto* stick = GameObject::Create("Joystick")->AddComponent<Joystick>();
  stick->Hide();
  bridge.BeginFrame();
  bridge.Keys(false, false, true, false);
  Frame();
  stick->Show();  // as the match does once its opening is over
  bridge.BeginFrame();
  Frame();
  EXPECT_FLOAT_EQ(stick->Horizontal(), -1);
  EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(WindowParts, LosingFocusLetsTheKeysPointerGo) {
  bridge.BeginFrame();
  bridge.Keys(false, true, false, false);
  Frame();
  ASSERT_TRUE(Input::GetMouseButton(0));
  bridge.BeginFrame();
  bridge.Release();
  Frame();
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FALSE(bridge.keysHoldPointer());
}

// The outlines the role producer adds, by colour.
std::vector<gfx::DrawCmd> Frames() {
  std::vector<gfx::DrawCmd> out;
  for (const gfx::DrawCmd& c : gfx::CollectFrame().commands())
    if (c.kind == gfx::Kind::Rect && !c.filled) out.push_back(c);
  return out;
}

GameObject* Character(const char* name, const char* tag, Vec3 at) {
  GameObject* go = GameObject::Create(name);
  go->setTag(tag);
  go->transform().setPosition(at);
  GameObject* body = GameObject::Create("Skeleton", go);
  body->transform().setLocalScale({2, 1, 1});
  body->AddComponent<SkeletonAnimation>();
  return go;
}

TEST_F(WindowParts, CharactersAreFramedInTheirRolesColourOverEverythingInTheWorld) {
  const int id = window::RegisterRoleMarkers({{"Player", window::kPlayerRoleColor}, {"Bot", window::kBotRoleColor}});
  Character("Player", "Player", {1, 2, 0});
  Character("Bot0", "Bot", {-3, 4, 0});
  Character("Boss", "Untagged", {5, 5, 0});
  GameObject* hidden = Character("Bot1", "Bot", {7, 7, 0});
  hidden->SetActive(false);
  GameObject* off = Character("Bot2", "Bot", {9, 9, 0});
  off->child(0)->GetComponent<SkeletonAnimation>()->setEnabled(false);

  auto frames = Frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].color, window::kPlayerRoleColor);
  EXPECT_FLOAT_EQ(frames[0].center.x, 1);
  EXPECT_FLOAT_EQ(frames[0].center.y, 2);
  EXPECT_FLOAT_EQ(frames[0].size.x, 2 * gfx::kSkeletonWidth);  // the placeholder's box
  EXPECT_FLOAT_EQ(frames[0].size.y, gfx::kSkeletonHeight);
  EXPECT_EQ(frames[0].order, window::kRoleFrameOrder);
  EXPECT_EQ(frames[1].color, window::kBotRoleColor);
  EXPECT_FLOAT_EQ(frames[1].center.x, -3);

  gfx::UnregisterProducer(id);
  EXPECT_TRUE(Frames().empty());
  EXPECT_EQ(window::RegisterRoleMarkers({}), -1);
}

TEST(FrameStats, MedianAndWorstOfTheFrames) {
  struct Case {
    std::vector<double> seconds;
    double median, worst;
    int64_t worstFrame;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Case& c : std::vector<Case>{
           {{}, 0, 0, 0},
           {{0.004}, 0.004, 0.004, 1},
           {{0.001, 0.010, 0.002}, 0.002, 0.010, 2},
           {{0.001, 0.002, 0.003, 0.004}, 0.002, 0.004, 4},  // the lower middle
           {{0.001, 0.9, 0.9}, 0.9, 0.9, 2},                 // past the bins: the worst is exact
           {{-0.01, nan, 0.003}, 0, 0.003, 3},               // a clock step back counts as nothing
       }) {
    FrameStats s;
    for (double v : c.seconds) s.Add(v);
    EXPECT_EQ(s.count(), static_cast<int64_t>(c.seconds.size()));
    EXPECT_NEAR(s.median(), c.median, FrameStats::kBinSeconds) << c.seconds.size();
    EXPECT_DOUBLE_EQ(s.worst(), c.worst);
    EXPECT_EQ(s.worstFrame(), c.worstFrame);
  }
}

TEST(FrameStats, ThePercentileIsTheFrameOfItsRank) {
  FrameStats s;
  // 100 frames of 1..100 ms: the 99th percentile is the 99th frame, the 100th the worst.
  for (int i = 100; i >= 1; --i) s.Add(i / 1000.0);
  EXPECT_NEAR(s.percentile(0.99), 0.099, FrameStats::kBinSeconds);
  EXPECT_NEAR(s.percentile(0.995), 0.100, FrameStats::kBinSeconds);
  EXPECT_NEAR(s.percentile(0.5), 0.050, FrameStats::kBinSeconds);
  EXPECT_NEAR(s.percentile(0), 0.001, FrameStats::kBinSeconds);
  EXPECT_NEAR(s.percentile(1), 0.100, FrameStats::kBinSeconds);
  EXPECT_EQ(FrameStats().percentile(0.99), 0);
}

}  // namespace
