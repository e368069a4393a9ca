/*
 * Loads the demo scene, steps it for three seconds and compares the sequence of its log lines: the
 * screen shows, two popups open one after the other, then both are closed.
 */
#include "engine/core/scene.h"
#include "app/UiDemo.h"
#include "foundation/framework/framework_test_support.h"

using namespace engine;

namespace {

class UiDemoTest : public FrameworkTest {};

TEST_F(UiDemoTest, DemoShowsTheScreenAndOpensAndClosesPopups) {
  std::vector<std::string> lines;
  auto sink = Log::Listen([&](LogLevel, std::string_view l) {
    // Other log lines are dropped, so the list can be compared exactly.
    if (l.rfind("ui-demo:", 0) == 0) lines.emplace_back(l);
  });
  SceneManager::LoadScene(RegisterUiDemoScene());
  World::Get().StepFrames(90, 1.0f / 30.0f);
  sink.Disconnect();
  EXPECT_EQ(lines, (std::vector<std::string>{"ui-demo: screen DemoScreen shown", "ui-demo: popups open: DemoPopup",
                                             "ui-demo: popups open: DemoPopup, LanguagePopup",
                                             "ui-demo: popups open: none; screen controls on"}));
  EXPECT_TRUE(ui::UiQuery::IsActive("[Prefabs/ScreenManager]/Root/DemoScreen/OpenPopup"));
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
