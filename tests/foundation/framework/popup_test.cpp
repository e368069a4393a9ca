/*
 * Checks how the popup manager opens, stacks, hides and caches popups. Showing a type takes it
 * from the stack, the cache or a template, puts it on top and moves one shared backdrop directly
 * behind it. Hiding takes it off the stack, brings the one below back, and then either caches or
 * destroys it. The tests read the manager's stack, the sibling order of popups and backdrop, and
 * the shared hook log. Destruction is checked after a frame, so those tests step the world first.
 */
#include "framework_test_support.h"

using namespace engine;

namespace {

class PopA : public LoggedPopup<PopA> {};
class PopB : public LoggedPopup<PopB> {};
class PopC : public LoggedPopup<PopC> {};
// Registered with the cache flag set, unlike the three above, so it outlives being hidden.
class Cached : public LoggedPopup<Cached> {};
class Home : public LoggedScreen<Home> {};

class PopupTest : public FrameworkTest {
 protected:
  void SetUp() override {
    // The base goes first: it resets the world and registers the framework's templates, and the
    // manager fetched below is made from one of them.
    FrameworkTest::SetUp();
    RegisterPopup<PopA>();
    RegisterPopup<PopB>();
    RegisterPopup<PopC>();
    RegisterPopup<Cached>(true);
    mgr = PopupManager::Instance();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use mgr without
    // checking it.
    ASSERT_NE(mgr, nullptr);
  }
  // Position among the siblings under the popup root; a higher index is drawn later and so lies in
  // front.
  int Index(BasePopup* p) const { return p->transform().GetSiblingIndex(); }
  int Backdrop() const { return mgr->transparent->transform().GetSiblingIndex(); }
  bool BackdropOn() const { return mgr->transparent->activeSelf(); }
  PopupManager* mgr = nullptr;
};

TEST_F(PopupTest, ManagerComesFromItsTemplateOnce) {
  EXPECT_EQ(mgr->gameObject()->name(), "[Popup/PopupManager]");
  EXPECT_EQ(PopupManager::Instance(), mgr);
  // Kept in the survivor scene, apart from the objects of an ordinary scene.
  EXPECT_EQ(mgr->gameObject()->scene(), World::Get().survivorScene());
}

TEST_F(PopupTest, TwoPopupsKeepTheBackdropBehindTheTop) {
  auto* a = mgr->showPopup<PopA>();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(BackdropOn());
  // Exactly one below the popup: any lower and it could fall behind another popup, any higher and
  // it would cover this one.
  EXPECT_EQ(Backdrop(), Index(a) - 1);
  auto* b = mgr->showPopup<PopB>();
  EXPECT_FALSE(a->gameObject()->activeSelf()) << "only the top popup is active";
  EXPECT_EQ(Backdrop(), Index(b) - 1);
  EXPECT_GT(Index(b), Index(a));
  ASSERT_EQ(mgr->popupStacks.size(), 2u);

  // Hiding the top one must reactivate the popup below and move the backdrop down with it.
  mgr->hidePopup<PopB>();
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_TRUE(BackdropOn());
  EXPECT_EQ(Backdrop(), Index(a) - 1);
  mgr->hidePopup<PopA>();
  EXPECT_FALSE(BackdropOn());
  EXPECT_TRUE(mgr->popupStacks.empty());
}

TEST_F(PopupTest, ThreePopupsUnwindInOrder) {
  auto* a = mgr->showPopup<PopA>();
  auto* b = mgr->showPopup<PopB>();
  auto* c = mgr->showPopup<PopC>();
  EXPECT_EQ(Backdrop(), Index(c) - 1);
  EXPECT_LT(Index(a), Index(b));
  EXPECT_LT(Index(b), Index(c));
  EXPECT_FALSE(a->gameObject()->activeSelf());
  EXPECT_FALSE(b->gameObject()->activeSelf());
  // The back of the stack is the popup on top.
  EXPECT_EQ(mgr->popupStacks.back().get(), c);

  mgr->hidePopup<PopC>();
  EXPECT_TRUE(b->gameObject()->activeSelf());
  EXPECT_EQ(Backdrop(), Index(b) - 1);
  mgr->hidePopup<PopB>();
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_EQ(Backdrop(), Index(a) - 1);
  mgr->hidePopup<PopA>();
  EXPECT_FALSE(BackdropOn());
}

TEST_F(PopupTest, PopupsShownOverOthersLeaveThemActive) {
  // With this set, opening a popup no longer deactivates those below, so only the sibling order
  // decides what is in front.
  mgr->isShowOverPop = true;
  auto* a = mgr->showPopup<PopA>();
  auto* b = mgr->showPopup<PopB>();
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_EQ(Backdrop(), Index(b) - 1);
}

TEST_F(PopupTest, PopupMadeEarlyShownOverOthersDrawsInFrontOfThem) {
  // A cached popup made first keeps a low remembered position; shown over popups that
  // stay active it must still draw (and take taps) in front of them.
  auto* early = mgr->showPopup<Cached>();
  mgr->hidePopup<Cached>();
  mgr->isShowOverPop = true;
  auto* a = mgr->showPopup<PopA>();
  auto* b = mgr->showPopup<PopB>();
  // The premise of the test: the remembered order alone would put the early popup behind b.
  ASSERT_LT(early->mSortOrder, b->mSortOrder);
  ASSERT_EQ(mgr->showPopup<Cached>(), early);
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_TRUE(b->gameObject()->activeSelf());
  EXPECT_GT(Index(early), Index(b));
  EXPECT_GT(Index(b), Index(a)) << "the others keep their order";
  EXPECT_EQ(Backdrop(), Index(early) - 1);
  // Closed again, the one below is in front once more with the backdrop behind it.
  mgr->hidePopup<Cached>();
  EXPECT_EQ(Backdrop(), Index(b) - 1);
  auto* c = mgr->showPopup<PopC>();
  EXPECT_GT(Index(c), Index(b));
}

TEST_F(PopupTest, ReShowOfALowerPopupWithTheSameRememberedPositionStillComesToTheTop) {
  auto* a = mgr->showPopup<PopA>();
  auto* b = mgr->showPopup<PopB>();
  // Forces a tie, so that sorting by position alone could leave b in front.
  a->mSortOrder = b->mSortOrder;  // remembered positions can meet after moves
  mgr->showPopup<PopA>();
  ASSERT_EQ(mgr->popupStacks.size(), 2u);
  EXPECT_EQ(mgr->popupStacks.back().get(), a);
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_GT(Index(a), Index(b));
}

TEST_F(PopupTest, CachedPopupComesBackAsTheSameInstance) {
  auto* first = mgr->showPopup<Cached>();
  mgr->hidePopup<Cached>();
  EXPECT_FALSE(first->gameObject()->activeSelf());
  // After hiding, the instance waits here until the next show of its type takes it out.
  ASSERT_EQ(mgr->cachePopup.size(), 1u);
  Step();
  auto* second = mgr->showPopup<Cached>();
  EXPECT_EQ(first, second);
  EXPECT_TRUE(mgr->cachePopup.empty()) << "taken out of the cache when shown";
  // The create hook belongs to the instance, not to each show, so coming back from the cache must
  // not run it again.
  EXPECT_EQ(std::count(HookLog().begin(), HookLog().end(), "Cached:create"), 1);
}

TEST_F(PopupTest, ClosedPopupThatIsNotCachedIsDestroyedEvenWhenInactive) {
  // A Ref reads empty once its object is destroyed, so it can be tested after the popup is gone; a
  // raw pointer could not.
  Ref<PopA> a = mgr->showPopup<PopA>();
  mgr->showPopup<PopB>();
  ASSERT_FALSE(a->gameObject()->activeSelf());
  mgr->hidePopup<PopA>();  // the lower, inactive one
  Step();
  EXPECT_FALSE(a) << "it would otherwise be neither cached nor destroyed";
  ASSERT_EQ(mgr->popupStacks.size(), 1u);
  EXPECT_EQ(mgr->showPopup<PopA>()->isShowed, true) << "a new instance opens";
}

TEST_F(PopupTest, ForceHideAllClosesEveryPopupAndDropsTheBackdrop) {
  Ref<PopA> a = mgr->showPopup<PopA>();
  Ref<PopB> b = mgr->showPopup<PopB>();
  // A raw pointer is enough here: this popup is cached, so ForceHideAll deactivates it and does
  // not destroy it.
  auto* c = mgr->showPopup<Cached>();
  mgr->ForceHideAll();
  Step();
  EXPECT_TRUE(mgr->popupStacks.empty());
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_FALSE(c->gameObject()->activeSelf());
  EXPECT_FALSE(BackdropOn());
}

TEST_F(PopupTest, HidingAPopupTypeThatIsNotOpenCreatesNothing) {
  // Counted before the call, as hiding a type that is not open must not build one just to hide it.
  int children = mgr->parent->childCount();
  EXPECT_EQ(mgr->hidePopup<PopA>(), nullptr);
  EXPECT_EQ(mgr->parent->childCount(), children);
  EXPECT_TRUE(HookLog().empty());
  // A cached one only runs its hide hook.
  mgr->showPopup<Cached>();
  mgr->hidePopup<Cached>();
  HookLog().clear();
  // The cached instance is returned although it is already closed.
  EXPECT_NE(mgr->hidePopup<Cached>(), nullptr);
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"Cached:hide"}));
}

TEST_F(PopupTest, HideOfAClosedPopupStoresTheCallbackAndRunsOnlyItsHook) {
  auto* p = mgr->showPopup<Cached>();
  p->Hide();
  HookLog().clear();
  int ran = 0;
  p->Hide([&] { ++ran; });
  // The callback is only stored: with the popup closed there is no hide left to complete.
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"Cached:hide"}));
  EXPECT_TRUE(static_cast<bool>(p->hideCompletedCallback));
}

TEST_F(PopupTest, ShowRunsItsCallbackBeforeTheShowHookAndReShowKeepsCallbacks) {
  // Makes the popup without showing it, which leaves room to attach the animation before the first
  // Show.
  auto* p = mgr->CheckInstancePopupPrebab<PopA>();
  auto* anim = p->gameObject()->AddComponent<ui::Animation>();
  p->popAnimation = anim;
  p->showAnimationClip = ui::MakeClip("pop_show", 0.3f);
  anim->AddClip(p->showAnimationClip, "pop_show");
  int first = 0, second = 0;
  p->Show([&] {
    ++first;
    HookLog().push_back("callback");
  });
  // No frame has been stepped, so the callback runs at once and does not wait for the 0.3 second
  // clip to end.
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"PopA:create", "callback", "PopA:show"}));
  // The popup is already open, so its stored callback runs again and the one passed here is
  // dropped: first reaches 2 and second stays 0.
  mgr->showPopup<PopA>([&] { ++second; });
  EXPECT_EQ(first, 2) << "a re-show plays the clip again and runs the stored callback";
  EXPECT_EQ(second, 0);
  EXPECT_TRUE(anim->IsPlaying("pop_show"));
}

TEST_F(PopupTest, ReShowingALowerPopupBringsItToTheTopAndRenumbersTheOthers) {
  auto* a = mgr->showPopup<PopA>();
  auto* b = mgr->showPopup<PopB>();
  auto* c = mgr->showPopup<PopC>();
  mgr->showPopup<PopA>();  // found in the stack: shown again
  // Before the re-show a, b and c sit at 1, 2 and 3. Showing a again gives it 1 + 3 = 4 and moves
  // it to the back of the stack, so counting up from 2 yields b 2, c 3 and a 4.
  int bottom = 2;  // b's position: the bottom-most of the others
  ASSERT_EQ(mgr->popupStacks.size(), 3u);
  EXPECT_EQ(mgr->popupStacks[0].get(), b);
  EXPECT_EQ(mgr->popupStacks[1].get(), c);
  EXPECT_EQ(mgr->popupStacks[2].get(), a);
  ASSERT_EQ(a->mSortOrder, 1 + 3) << "a was first at 1";
  EXPECT_EQ(b->mSortOrder, bottom + 0);
  EXPECT_EQ(c->mSortOrder, bottom + 1);
  EXPECT_EQ(a->mSortOrder, bottom + 2);
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_FALSE(c->gameObject()->activeSelf());
}

TEST_F(PopupTest, SequenceHideWithNothingOpenHidesTheBackdropOnly) {
  // Switched on by hand, since with no popup open it would be off already and the check would
  // prove nothing.
  mgr->transparent->SetActive(true);
  int ran = 0;
  EXPECT_FALSE(mgr->SequenceHidePopup([&] { ++ran; }));
  EXPECT_EQ(ran, 0);
  EXPECT_FALSE(BackdropOn());
  mgr->showPopup<PopA>();
  mgr->showPopup<PopB>();
  EXPECT_TRUE(mgr->SequenceHidePopup([&] { ++ran; }));
  // Only the second call had a popup to hide, so the count is 1 and not 2.
  EXPECT_EQ(ran, 1);
}

TEST_F(PopupTest, NewPopupFillsThePopupRoot) {
  auto* p = mgr->showPopup<PopA>();
  auto* rt = p->GetComponent<ui::RectTransform>();
  EXPECT_EQ(rt->anchorMin(), (Vec2{0, 0}));
  EXPECT_EQ(rt->anchorMax(), (Vec2{1, 1}));
  // With anchors at opposite corners, a size of zero means exactly as large as the parent. The
  // template asked for 300x300, so the manager must have overridden it.
  EXPECT_EQ(rt->sizeDelta(), (Vec2{0, 0}));
  EXPECT_EQ(p->transform().localScale(), (Vec3{1, 1, 1}));
  EXPECT_TRUE(ui::UiQuery::IsActive("[Popup/PopupManager]/Root/PopA/Panel"));
}

TEST_F(PopupTest, UnknownPopupTypeIsLoggedAndGivesNothing) {
  // Never registered as a template, so there is nothing to build it from; the logged error has to
  // name the type.
  class Nowhere : public BasePopup {};
  EXPECT_EQ(mgr->showPopup<Nowhere>(), nullptr);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().find("Nowhere"), std::string::npos);
}

TEST_F(PopupTest, TemplateListedInPrefabsIsFoundForABaseType) {
  struct Base : BasePopup {};
  struct Derived : Base {};
  // Registered outside the popup folder, so the usual lookup by folder and type name does not lead
  // here; only the prefabs list does.
  Templates::Register("Custom/Derived", [](GameObject& root) {
    root.AddComponent<ui::RectTransform>();
    root.AddComponent<Derived>();
  });
  mgr->prefabs.push_back(Prefab<BasePopup>::Of<Derived>("Custom/Derived"));
  // The entry was made for Derived but also matches its base, and that is how a request for Base
  // ends in a Derived instance.
  EXPECT_TRUE(mgr->prefabs.back().Is<Base>());
  EXPECT_FALSE(mgr->prefabs.back().Is<PopA>());
  EXPECT_NE(dynamic_cast<Derived*>(mgr->showPopup<Base>()), nullptr);
}

TEST_F(PopupTest, FirstPopupSwitchesTheScreenControlsOffAndTheLastOnAgain) {
  RegisterScreen<Home>();
  Home::Instance()->Show();
  // Drops what showing the screen logged, so that the counts below come from the popups alone.
  HookLog().clear();
  mgr->showPopup<PopA>();
  mgr->showPopup<PopB>();
  mgr->hidePopup<PopB>();
  // One disable for two popups: opening the second and closing it again leave the screen's
  // controls alone.
  EXPECT_EQ(std::count(HookLog().begin(), HookLog().end(), "Home:disable"), 1);
  EXPECT_EQ(std::count(HookLog().begin(), HookLog().end(), "Home:enable"), 0);
  mgr->hidePopup<PopA>();
  // Controls come back only when the last popup closes.
  EXPECT_EQ(std::count(HookLog().begin(), HookLog().end(), "Home:enable"), 1);
}

TEST_F(PopupTest, SingletonPopupRegistersOnWakeAndSetsUpOnFirstShow) {
  struct Quest : SingletonPopup<Quest> {
    int creates = 0;
    void onCreatePopup() override { ++creates; }
  };
  RegisterPopup<Quest>(true);
  // Asking for the instance does not create one: it stays null until a popup of this type has been
  // built.
  EXPECT_EQ(Quest::Instance(), nullptr);
  auto* q = mgr->CheckInstancePopupPrebab<Quest>();
  EXPECT_EQ(Quest::Instance(), q);
  // Set-up waits for the first Show, so code can still adjust the popup between making and showing
  // it.
  EXPECT_EQ(q->creates, 0) << "its wake skips the popup set-up";
  q->Show();
  EXPECT_EQ(q->creates, 1);
  EXPECT_EQ(mgr->popupStacks.back().get(), q);
  // The open instance is returned instead of a second one being built.
  EXPECT_EQ(mgr->showPopup<Quest>(), q) << "open: found on the stack";
}

}  // namespace
