/*
 * Plays pointer, touch, mouse and joystick events into the static Input class and checks what a
 * game reads back. Events come from Input::Script(), where At(n) names a frame, or from the Queue
 * calls, and both take effect when the world steps a frame. The fixture resets the world, sets a
 * ManualClock and installs Input before each test, so frame numbers start again at 1. PointerProbe
 * samples the pointer inside Update, while other tests read Input or a Joystick between steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/joystick.h"

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
 protected:
  // Install follows Reset because Reset drops the input state; the last test uses the same pair to
  // start empty.
  void SetUp() override {
    World::Get().Reset();
    World::Get().SetClock(std::make_shared<ManualClock>());
    Input::Install();
  }
  void TearDown() override {
    // The UI test's lambda captures a local by reference, so a hook left in place would refer to a
    // dead variable in a later test.
    Input::SetPointerOverUIHook(nullptr);
    World::Get().Reset();
  }
  static void Step(int n = 1) { World::Get().StepFrames(n, 1.0f / 30.0f); }
};

// What an Update handler sees of the primary pointer, frame by frame.
class PointerProbe : public Component {
 public:
  // Adds one entry per frame, "-" when nothing happened, so index i holds frame i + 1 for a probe
  // made before frame 1. "DH" is the frame of a press; "DU" is a press and release in one frame,
  // without H because the button is already up when read.
  void Update() override {
    std::string s;
    if (Input::GetMouseButtonDown(0)) s += "D";
    if (Input::GetMouseButton(0)) s += "H";
    if (Input::GetMouseButtonUp(0)) s += "U";
    seen.push_back(s.empty() ? "-" : s);
    positions.push_back(Input::mousePosition().xy());
  }
  std::vector<std::string> seen;
  std::vector<Vec2> positions;
};

TEST_F(InputTest, ScriptedPressIsDownHeldAndUpInTheFramesGiven) {
  auto* probe = GameObject::Create("probe")->AddComponent<PointerProbe>();
  Step();  // frame 1: the probe starts
  Input::Script().At(3).PointerDown({100, 200}).At(4).PointerMove({120, 210}).At(6).PointerUp({130, 220});
  Input::Script().At(8).PointerDown({5, 5}).PointerUp({6, 6});  // a tap inside one frame
  Step(8);
  EXPECT_EQ(probe->seen, (std::vector<std::string>{"-", "-", "DH", "H", "H", "U", "-", "DU", "-"}));
  EXPECT_EQ(probe->positions[2], (Vec2{100, 200}));
  EXPECT_EQ(probe->positions[3], (Vec2{120, 210}));
  EXPECT_EQ(probe->positions[5], (Vec2{130, 220}));  // the release point
  EXPECT_EQ(probe->positions[7], (Vec2{6, 6}));
  EXPECT_TRUE(Input::Script().Finished());
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TwoTouchesReportPositionsDeltasAndPhasesForAPinch) {
  Input::Script().At(1).TouchDown(0, {100, 100}).TouchDown(1, {300, 100});
  Input::Script().At(2).TouchMove(1, {250, 100}).TouchMove(1, {240, 90});
  Input::Script().At(3).TouchUp(1, {240, 90});
  Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  Step();
  ASSERT_EQ(Input::touchCount(), 2);
  Touch moved = Input::GetTouch(1);
  EXPECT_EQ(moved.phase, TouchPhase::Moved);
  EXPECT_EQ(moved.position, (Vec2{240, 90}));
  // Measured from the position of the frame before: 240 - 300 = -60 and 90 - 100 = -10.
  EXPECT_EQ(moved.deltaPosition, (Vec2{-60, -10}));  // both moves of the frame
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::mousePosition().xy(), (Vec2{100, 100}));  // the first finger leads
  Step();
  ASSERT_EQ(Input::touchCount(), 2);  // an ended touch is seen in the frame it ends
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButton(0));  // finger 0 still holds
  Step();
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range: a default touch
}

TEST_F(InputTest, PlatformEventsAndLateScriptEventsApplyAtTheNextInputPhase) {
  Step(3);
  Input::QueueMouseButton(0, true, {10, 20});
  EXPECT_FALSE(Input::GetMouseButton(0));  // not before the frame's input phase
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  Input::Script().At(2).PointerDown({1, 1});  // frame 2 is past
  Input::QueueMouseButton(0, false, {10, 20});
  Input::QueueMouseButton(1, true, {10, 20});
  Step();
  // The mouse went up, then the script's late finger went down: both edges in one frame.
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_EQ(Input::mousePosition().xy(), (Vec2{1, 1}));
  EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST_F(InputTest, AQuickTapBetweenTwoFramesIsAPressThenARelease) {
  auto* probe = GameObject::Create("probe")->AddComponent<PointerProbe>();
  Step();
  // Mouse: press, release and a move within one frame.
  Input::QueueMouseButton(0, true, {10, 20});
  Input::QueueMouseButton(0, false, {10, 20});
  Input::QueueMouseMove({30, 40});
  Step(2);
  // A finger's tap likewise.
  Input::QueueTouch(3, TouchPhase::Began, {50, 60});
  Input::QueueTouch(3, TouchPhase::Ended, {50, 60});
  Step(2);
  // A queued tap is spread over two frames, unlike a scripted one, which gives "DU" in one.
  // Entries 1 and 2 are the mouse, 3 and 4 the finger.
  EXPECT_EQ(probe->seen, (std::vector<std::string>{"-", "DH", "U", "DH", "U"}));
  EXPECT_EQ(probe->positions[1], (Vec2{10, 20}));
  EXPECT_EQ(probe->positions[2], (Vec2{30, 40})) << "what came after the release waits with it";
  EXPECT_EQ(probe->positions[3], (Vec2{50, 60}));
}

TEST_F(InputTest, PointerOverUIIsFalseUntilTheToolkitInstallsItsTest) {
  EXPECT_FALSE(Input::IsPointerOverUI());
  bool over = true;
  Input::SetPointerOverUIHook([&] { return over; });
  EXPECT_TRUE(Input::IsPointerOverUI());
  // No step is needed: the hook is asked at each call and its answer is not kept.
  over = false;
  EXPECT_FALSE(Input::IsPointerOverUI());
}

TEST_F(InputTest, JoystickAxesAreClampedToPlusMinusOne) {
  auto* stick = GameObject::Create("stick")->AddComponent<Joystick>();
  // A NaN axis must come out as 0 while the other axis keeps its value. NaN never equals itself,
  // so one that got through would fail the comparison below.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    Vec2 in, out;
  };
  const Case cases[] = {
      {{0.5f, -0.25f}, {0.5f, -0.25f}}, {{2, -3}, {1, -1}}, {{-1, 1}, {-1, 1}}, {{nan, 0.3f}, {0, 0.3f}}};
  for (const auto& c : cases) {
    stick->SetAxes(c.in.x, c.in.y);
    EXPECT_EQ(stick->Direction(), c.out);
  }
  stick->Reset();
  EXPECT_EQ(stick->Horizontal(), 0.0f);
  EXPECT_EQ(stick->Vertical(), 0.0f);
}

TEST_F(InputTest, JoystickFollowsADragWithinItsRangeAndRestsOnRelease) {
  auto* stick = GameObject::Create("stick")->AddComponent<Joystick>();
  stick->setHandleRange(100);
  stick->setArea({0, 0}, {500, 500});
  // The press point is the stick's centre, and the offset from it is divided by the range of 100:
  // (150, 150) is 50 px out on both axes, giving 0.5 each, while (400, 100) would give 3 and is
  // cut to 1.
  Input::Script().At(1).PointerDown({100, 100}).At(2).PointerMove({150, 150}).At(3).PointerMove({400, 100});
  Input::Script().At(4).PointerUp({400, 100});
  Input::Script().At(5).PointerDown({900, 100}).PointerMove({1000, 100});  // outside its area
  Step();
  EXPECT_TRUE(stick->isDragging());
  EXPECT_EQ(stick->Direction(), (Vec2{0, 0}));
  Step();
  EXPECT_FLOAT_EQ(stick->Horizontal(), 0.5f);
  EXPECT_FLOAT_EQ(stick->Vertical(), 0.5f);
  Step();
  EXPECT_FLOAT_EQ(stick->Horizontal(), 1.0f);  // 300 px out: held at the rim
  EXPECT_FLOAT_EQ(stick->Vertical(), 0.0f);
  Step();
  EXPECT_FALSE(stick->isDragging());
  EXPECT_EQ(stick->Direction(), (Vec2{0, 0}));
  Step();
  EXPECT_FALSE(stick->isDragging());
  EXPECT_EQ(stick->Direction(), (Vec2{0, 0}));
}

TEST_F(InputTest, ScriptedAxesHoldUntilTheDragMovesAndHidingRestsTheStick) {
  auto* stick = GameObject::Create("stick")->AddComponent<Joystick>();
  Input::Script().At(1).PointerDown({100, 100}).Joystick(0.8f, -0.6f).At(3).PointerMove({100, 50});
  Step(2);
  EXPECT_EQ(stick->Direction(), (Vec2{0.8f, -0.6f}));  // the held pointer does not overwrite it
  Step();
  // From y = 100 to y = 50 is -50 px, so the range that applies without setHandleRange is 100.
  EXPECT_FLOAT_EQ(stick->Vertical(), -0.5f);
  stick->Hide();
  EXPECT_FALSE(stick->isShown());
  EXPECT_EQ(stick->Direction(), (Vec2{0, 0}));
  // Axes scripted while the stick is hidden are dropped, not kept for Show.
  Input::Script().At(4).Joystick(1, 1);  // a hidden stick is not driven
  Step();
  stick->Show();
  EXPECT_TRUE(stick->isShown());
  EXPECT_EQ(stick->Direction(), (Vec2{0, 0}));
}

TEST_F(InputTest, ResetDropsHeldInputAndPendingScript) {
  // The release at frame 50 is still pending at the reset; left in the script, it would reach into
  // whatever runs next.
  Input::Script().At(1).PointerDown({1, 2}).At(50).PointerUp({1, 2});
  Step();
  ASSERT_TRUE(Input::GetMouseButton(0));
  World::Get().Reset();
  Input::Install();
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Input::Script().Finished());
}

}  // namespace
