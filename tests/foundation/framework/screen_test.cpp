/*
 * Drives the screen manager and the pop-in tweens frame by frame and checks the state they leave
 * behind. Screens are made through Instance(), moved by Show, Hide and Finish, and judged by the
 * manager's currentScreen, screenStacks and cacheScreen. HookLog() collects the order in which the
 * hooks ran, so a test clears it right before the step it wants to measure. The pop-in tests need
 * no manager; they start a tween, step a chosen number of 0.05 s frames and read scale and alpha.
 */
#include "engine/ui/animator.h"
#include "framework_test_support.h"
#include "foundation/framework/UIAnimation.h"

using namespace engine;

namespace {

class MainMenu : public LoggedScreen<MainMenu> {};
class InGame : public LoggedScreen<InGame> {};
// Never registered, so it stands for a screen class that has no template.
class Unlisted : public LoggedScreen<Unlisted> {};
class Sloppy : public SingletonScreen<Sloppy> {
 public:
  void Awake() override {}  // forgets the base handler
};

class ScreenTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // Registering only provides a template. No screen object exists until a test calls Instance().
    RegisterScreen<MainMenu>();
    RegisterScreen<InGame>();
    mgr = ScreenManager::Instance();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use mgr without
    // checking it.
    ASSERT_NE(mgr, nullptr);
  }
  ScreenManager* mgr = nullptr;
};

TEST_F(ScreenTest, ShowingAScreenSendsTheCurrentOneToTheBackground) {
  InGame* game = InGame::Instance();
  game->Show();
  EXPECT_EQ(mgr->currentScreen.get(), game);
  // Cleared after the first Show, so the exact list compared below covers only the switch.
  // Creating the menu comes after the clear and must therefore log nothing itself.
  HookLog().clear();
  MainMenu* menu = MainMenu::Instance();
  menu->Show();
  EXPECT_FALSE(game->gameObject()->activeSelf());
  EXPECT_EQ(game->screenStatus, ScreenStatus::Background);
  EXPECT_EQ(mgr->currentScreen.get(), menu);
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"InGame:disable", "MainMenu:enable", "MainMenu:show"}))
      << "the old screen's controls go off, the new one enables its controls and then shows";
  ASSERT_EQ(mgr->screenStacks.size(), 2u);
  EXPECT_EQ(mgr->screenStacks.back().get(), menu);
  EXPECT_GT(menu->transform().GetSiblingIndex(), game->transform().GetSiblingIndex());

  HookLog().clear();
  menu->Show();
  EXPECT_TRUE(HookLog().empty()) << "showing the current screen again does nothing";

  // The stack goes from game, menu to menu, game: the existing entry moves to the top and no
  // second one is pushed, so the size stays 2.
  game->Show();
  EXPECT_EQ(mgr->screenStacks.back().get(), game) << "brought back to the top of the stack";
  EXPECT_EQ(mgr->screenStacks.size(), 2u);
}

TEST_F(ScreenTest, ScreenStartsItselfAndPassesTheFlowCheck) {
  MainMenu* menu = MainMenu::Instance();
  // Nothing calls Show here. The default frame is 1/30 s (12 of them make 0.4 s in the clip test),
  // so this runs one second.
  Step(30);
  EXPECT_EQ(mgr->currentScreen.get(), menu) << "its start handler shows a screen never shown";
  EXPECT_EQ(menu->flagCheckFollow, 3);
  EXPECT_TRUE(errors.empty());
}

TEST_F(ScreenTest, SkippedBaseWakeRaisesTheFlowError) {
  RegisterScreen<Sloppy>();
  // Creating the screen is all that is wanted, so the result is dropped. The error is looked for
  // one frame later.
  Sloppy::Instance();
  Step();
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().find("screen flow"), std::string::npos);
}

TEST_F(ScreenTest, CheckInstanceCreatesNothing) {
  EXPECT_EQ(Unlisted::CheckInstance(), nullptr);
  EXPECT_EQ(mgr->parent->childCount(), 0);
  EXPECT_EQ(MainMenu::CheckInstance(), nullptr) << "a template does not count";
}

TEST_F(ScreenTest, ScreensUnderTheRootAreClaimedOnceAndOnlyTheFirstActiveStays) {
  // From here on mgr points to a destroyed object; the rest of the test works with m.
  DestroyImmediate(mgr->gameObject());  // a manager built as a scene holds its screens
  GameObject* r = nullptr;
  GameObject* h = nullptr;
  ScreenManager* m = nullptr;
  {
    BuildScope scope;
    r = GameObject::Create("Screens");
    r->AddComponent<ui::RectTransform>();
    h = ui::CreateFullRect("Root", r);
    ui::CreateFullRect("A", h)->AddComponent<MainMenu>();
    ui::CreateFullRect("B", h)->AddComponent<InGame>();
    m = r->AddComponent<ScreenManager>();
    m->parent = &h->transform();
  }
  // Waking comes after the scope, when both screens hang under Root and parent is set, so the
  // manager finds a complete tree.
  BuildScope::Wake(r);
  EXPECT_EQ(ScreenManager::Instance(), m);
  EXPECT_EQ(m->ExistScreen.size(), 2u);
  EXPECT_FALSE(h->child(1)->activeSelf()) << "only the first active screen stays active";
  // CheckExistScreen changes state: the first call hands the screen out and the same call then
  // gives null, so it can't serve as a plain lookup.
  EXPECT_NE(m->CheckExistScreen<MainMenu>(), nullptr);
  EXPECT_EQ(m->CheckExistScreen<MainMenu>(), nullptr) << "claimed once";
}

TEST_F(ScreenTest, FinishingTheOnlyScreenClearsTheCurrentScreen) {
  MainMenu* menu = MainMenu::Instance();
  menu->Show();
  menu->Finish();
  EXPECT_EQ(mgr->currentScreen.get(), nullptr);
  EXPECT_TRUE(mgr->screenStacks.empty());
  EXPECT_FALSE(menu->gameObject()->activeSelf());
  // A finished screen is kept, inactive, in cacheScreen. The next Show takes it out again, which
  // is why the cache is empty at the end.
  ASSERT_EQ(mgr->cacheScreen.size(), 1u);
  HookLog().clear();
  menu->Show();
  EXPECT_TRUE(menu->gameObject()->activeSelf()) << "a later show of the cached screen shows it";
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"MainMenu:enable", "MainMenu:show"}));
  EXPECT_TRUE(mgr->cacheScreen.empty());
}

TEST_F(ScreenTest, FinishingTheCurrentScreenShowsTheOneBelow) {
  InGame* game = InGame::Instance();
  game->Show();
  MainMenu* menu = MainMenu::Instance();
  menu->Show();
  menu->Finish();
  EXPECT_EQ(mgr->currentScreen.get(), game);
  EXPECT_TRUE(game->gameObject()->activeSelf());
}

TEST_F(ScreenTest, AnimatedHideWaitsForItsClipUnlessTimeStands) {
  InGame* game = InGame::Instance();
  auto* anim = game->gameObject()->AddComponent<ui::Animation>();
  game->screenanimation = anim;
  game->showAnimationClip = ui::MakeClip("show", 0.3f);
  game->hideAnimationClip = ui::MakeClip("hide", 0.4f);
  // Each clip is set twice, in the screen's own field and under a name in the Animation component.
  anim->AddClip(game->showAnimationClip, "show");
  anim->AddClip(game->hideAnimationClip, "hide");
  HookLog().clear();
  game->Show(true);
  EXPECT_EQ(std::count(HookLog().begin(), HookLog().end(), "InGame:enable"), 0) << "controls come after the clip";
  // At 1/30 s a frame, the 0.3 s show clip needs 9 frames, so 12 are enough for the controls to
  // come on.
  Step(12);  // 0.4 s
  EXPECT_EQ(std::count(HookLog().begin(), HookLog().end(), "InGame:enable"), 1);
  game->Hide();
  EXPECT_TRUE(game->gameObject()->activeSelf()) << "the hide clip plays first";
  // The 0.4 s hide clip lasts 12 frames; the thirteenth leaves room for the hide to complete.
  Step(13);
  EXPECT_FALSE(game->gameObject()->activeSelf());
  game->Show(true);
  // A clip running on scaled time would never advance at scale 0, and a hide that waited for it
  // would never end.
  Time::setTimeScale(0);
  game->Hide();
  EXPECT_FALSE(game->gameObject()->activeSelf()) << "at time scale 0 the hide completes at once";
}

TEST_F(ScreenTest, ScreenTemplateComesFromTheResourceFolderWithSlashes) {
  MainMenu* menu = MainMenu::Instance();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->gameObject()->parent(), mgr->parent->gameObject());
  EXPECT_EQ(menu->name(), "MainMenu");
  EXPECT_TRUE(ui::UiQuery::Exists("[Prefabs/ScreenManager]/Root/MainMenu"));
}

// ---------------------------------------------------------------- pop-in

class PopInTest : public FrameworkTest {};

TEST_F(PopInTest, SecondPopInOfTheSamePanelRestartsItAndBothEndAtRest) {
  GameObject* panel = ui::CreateRect("panel", ui::CreateCanvas("c")->gameObject());
  UIAnimation::ScaleAnim(panel->transform());
  // The test adds no CanvasGroup of its own, so it is fetched only after ScaleAnim. The start
  // values, alpha 0.25 and scale 1.1, hold at once, before any frame.
  auto* group = panel->GetComponent<ui::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_FLOAT_EQ(group->alpha(), 0.25f);
  EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1.1f);
  Step(3, 0.05f);
  // Restarted 0.15 s into the first run. Tweens left over from that run would push the count above
  // 2 and compete for the same values.
  UIAnimation::ScaleAnim(panel->transform());
  EXPECT_EQ(UIAnimation::RunningTweens(panel), 2);
  Step(10, 0.05f);
  EXPECT_FLOAT_EQ(group->alpha(), 1);
  EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(PopInTest, PopInOfAnotherPopupDoesNotFreezeTheFirst) {
  GameObject* canvas = ui::CreateCanvas("c")->gameObject();
  GameObject* first = ui::CreateRect("first", canvas);
  GameObject* second = ui::CreateRect("second", canvas);
  UIAnimation::ScaleAnim(first->transform());
  Step(2, 0.05f);
  // The first popup is only 0.1 s into its tween here and must still reach its rest values.
  UIAnimation::ScaleAnim(second->transform());
  Step(10, 0.05f);
  EXPECT_FLOAT_EQ(first->GetComponent<ui::CanvasGroup>()->alpha(), 1);
  EXPECT_FLOAT_EQ(first->transform().localScale().x, 1);
}

TEST_F(PopInTest, PopInFinishesWhileTheGameIsPaused) {
  GameObject* panel = ui::CreateRect("panel", ui::CreateCanvas("c")->gameObject());
  UIAnimation::ScaleAnim(panel->transform());
  // Paused after the tween has started, so it only finishes if it ignores the time scale.
  Time::setTimeScale(0);
  Step(10, 0.05f);
  EXPECT_FLOAT_EQ(panel->GetComponent<ui::CanvasGroup>()->alpha(), 1);
}

TEST_F(PopInTest, RewardItemsPopInOneAfterAnother) {
  GameObject* row = ui::CreateRect("row", ui::CreateCanvas("c")->gameObject());
  for (int i = 0; i < 5; ++i) ui::CreateRect("item" + std::to_string(i), row);
  UIAnimation::ScaleRewardItems(row->transform(), -1);
  Step(19, 0.05f);  // 0.95 s: the last item has not started
  EXPECT_FLOAT_EQ(row->child(4)->transform().localScale().x, 1.1f);
  EXPECT_FLOAT_EQ(row->child(0)->transform().localScale().x, 1.0f);
  Step(1, 0.05f);
  // These two frames bring the total to 1.05 s, when the last item has begun to shrink from 1.1.
  Step(1, 0.05f);
  EXPECT_LT(row->child(4)->transform().localScale().x, 1.1f);
  // Begins while item 4 is still moving, so the loop below also proves that the earlier tween ends
  // at rest.
  UIAnimation::ScaleChildsAnim(row->transform(), 2);
  EXPECT_FLOAT_EQ(row->child(1)->transform().localScale().x, 1.1f);
  Step(10, 0.05f);
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(row->child(i)->transform().localScale().x, 1.0f) << i;
}

}  // namespace
