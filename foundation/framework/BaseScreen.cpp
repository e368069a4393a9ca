/*
 * Moves a full-screen view through set-up, showing, hiding and finishing. Show sends the manager's
 * current screen to the background, takes its place and puts this one on the shared stack. Hide
 * and Finish both run through StartHide and EndHide, told apart by one flag: a hidden screen stays
 * on the stack, a finished one leaves it, and if it was current the screen beneath is shown again.
 * With an animation, a delayed call holds back the closing step until the clip has had its time.
 */
#include "foundation/framework/BaseScreen.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/time.h"
#include "foundation/framework/ScreenManager.h"

using engine::Ref;

namespace {
using Stack = std::vector<Ref<BaseScreen>>;
using item_stack::Contains;
using item_stack::Prune;

void MoveElementToTopStack(Stack& stack, BaseScreen* top) {
  item_stack::MoveToTop(stack, top, [](BaseScreen*) {}, [](BaseScreen*) {});
}
}  // namespace

std::vector<Ref<BaseScreen>>* BaseScreen::refStacks() const {
  ScreenManager* m = refManager_.get();
  return m ? &m->screenStacks : nullptr;
}

void BaseScreen::Awake() {
  ++flagCheckFollow;
  initScreen();
}

void BaseScreen::OnEnable() { ++flagCheckFollow; }

void BaseScreen::Start() {
  ++flagCheckFollow;
  checkFlowScreen();
  refManager_ = ScreenManager::Instance();
  // A screen that nobody has shown by its Start shows itself, without animation or callbacks.
  if (!isCallShow) Show(false, nullptr, nullptr);
}

void BaseScreen::initScreen() {
  // Passes again on later calls while no manager is known, so the sort order is then read afresh
  // too.
  if (!mTransform || !refManager_) {
    if (!screenanimation) screenanimation = GetComponent<engine::ui::Animation>();
    mTransform = &transform();
    mSortOrder = transform().GetSiblingIndex();
    if (ScreenManager* m = ScreenManager::Existing()) refManager_ = m;
    if (screenanimation && showAnimationClip && hideAnimationClip) {
      screenanimation->AddClip(showAnimationClip, showAnimationClip->name);
      screenanimation->AddClip(hideAnimationClip, hideAnimationClip->name);
    }
  }
  if (!isCallOncreate) {
    isCallOncreate = true;
    onCreateScreen();
  }
}

void BaseScreen::checkFlowScreen() {
  // Awake, OnEnable and Start add one each: all three give 3 and pass, while one skipped on the
  // first run leaves 2 and throws.
  if (flagCheckFollow <= 2)
    throw std::logic_error("The screen flow of " + name() +
                           " is incorrect: an override of Awake or OnEnable must call BaseScreen's handler");
}

void BaseScreen::ChangeSortOrder(int n) {
  if (n == -1) return;
  transform().SetSiblingIndex(n);
  mSortOrder = n;
}

void BaseScreen::Show(bool isAni, Callback showCompleted, Callback hideCompleted) {
  ScreenManager* mgr = ScreenManager::Instance();
  if (mgr && mgr->currentScreen.get() == this) return;
  initScreen();
  if (!refManager_ && mgr) refManager_ = mgr;
  isCallShow = true;
  // isAniHide stays true after an animated hide, so such a screen also animates back in when
  // EndHide of the one above calls Show(false).
  isAniShow = isAni || isAniHide;
  gameObject()->SetActive(true);
  screenStatus = ScreenStatus::Foreground;
  showCompletedCallback = std::move(showCompleted);
  hideCompletedCallback = std::move(hideCompleted);
  Stack* stack = refStacks();
  if (stack) Prune(*stack);
  if (stack && !stack->empty() && mgr && mgr->currentScreen) mgr->currentScreen->Hide(nullptr);
  if (mgr) mgr->currentScreen = this;
  if (stack) {
    if (Contains(*stack, this)) {
      if (stack->size() >= 2 && stack->back()->mSortOrder != mSortOrder) MoveElementToTopStack(*stack, this);
    } else {
      if (mgr) std::erase_if(mgr->cacheScreen, [this](const Ref<BaseScreen>& r) { return !r || r.get() == this; });
      stack->emplace_back(this);
    }
    // After a push the back is this screen, so its own order counts: mSortOrder 3 gives sibling
    // index 4, and mSortOrder is not changed here.
    transform().SetSiblingIndex(stack->back()->mSortOrder + 1);
  }
  // An earlier show's timer may still be waiting; left alone, it would run OnShowFinish a second
  // time.
  pendingShow_.Kill();
  if (isAniShow && screenanimation && showAnimationClip) {
    pendingShow_ = engine::Tweens::DelayedCall(showAnimationClip->length + 0.1f, [this] { OnShowFinish(); })
                       .SetTarget(this);
    screenanimation->Play(showAnimationClip->name);
  } else {
    OnShowFinish();
  }
  // Without an animation this comes after OnShowFinish, with one before it.
  onShowScreen();
}

void BaseScreen::OnShowFinish() {
  onEnableControl();
  if (showCompletedCallback) showCompletedCallback();
  // Catches a skipped base Start, whose own check then never ran.
  engine::Tweens::DelayedCall(0.5f, [this] { checkFlowScreen(); }).SetTarget(this);
}

void BaseScreen::Hide(Callback hideCompleted) {
  screenStatus = ScreenStatus::Background;
  hideCompletedCallback = std::move(hideCompleted);
  onDisableControl();
  if (isCallShow || gameObject()->activeInHierarchy()) {
    isCallShow = false;
    StartHide(false);
  }
}

void BaseScreen::Finish(bool, Callback hideCompleted) {
  screenStatus = ScreenStatus::Destroy;
  hideCompletedCallback = std::move(hideCompleted);
  onDisableControl();
  if (isCallShow) {
    isCallShow = false;
    StartHide(true);
  }
}

void BaseScreen::StartHide(bool finish) {
  isAniHide = false;
  pendingHide_.Kill();
  if (isAniShow && screenanimation && hideAnimationClip) {
    screenanimation->Play(hideAnimationClip->name);
    isAniHide = true;
    onHideScreen();
    // At time scale 0 the hide ends at once instead of waiting on a timer.
    if (engine::Time::timeScale() == 0) {
      EndHide(finish);
    } else {
      pendingHide_ = engine::Tweens::DelayedCall(hideAnimationClip->length, [this, finish] { EndHide(finish); })
                         .SetTarget(this);
    }
    return;
  }
  EndHide(finish);
}

void BaseScreen::EndHide(bool finish) {
  ScreenManager* mgr = refManager_.get();
  if (!mgr) mgr = ScreenManager::Existing();
  if (!finish) {
    gameObject()->SetActive(false);
    if (hideCompletedCallback) hideCompletedCallback();
    if (mgr) mgr->ResetOrder();
    return;
  }
  Stack* stack = refStacks();
  // Removal comes first so that the back is the screen beneath: [A, B] becomes [A] when B
  // finishes, and A is the one shown.
  if (stack) std::erase_if(*stack, [this](const Ref<BaseScreen>& r) { return !r || r.get() == this; });
  if (mgr && mgr->currentScreen.get() == this) {
    // The finished screen is current no more, also when it was the only one: a later
    // show of it must not take it for the current screen.
    mgr->currentScreen.reset();
    // currentScreen is empty by now, so this Show does not call Hide on the screen being finished.
    if (stack && !stack->empty()) stack->back()->Show(false, nullptr, nullptr);
  }
  if (isCache) {
    gameObject()->SetActive(false);
    if (mgr && !std::any_of(mgr->cacheScreen.begin(), mgr->cacheScreen.end(),
                            [this](const Ref<BaseScreen>& r) { return r.get() == this; }))
      mgr->cacheScreen.emplace_back(this);
  } else {
    // Destroyed whether or not it is active: an inactive one would be lost otherwise.
    engine::Destroy(gameObject());
  }
  if (hideCompletedCallback) hideCompletedCallback();
  if (mgr) mgr->ResetOrder();
  onDestroyScreen();
}
