#include "foundation/framework/BasePopup.h"

#include <algorithm>

#include "foundation/framework/PopupManager.h"
#include "foundation/framework/ScreenManager.h"

using engine::Ref;

namespace {
using Stack = std::vector<Ref<BasePopup>>;
using item_stack::Contains;
using item_stack::Prune;

// A re-show of a popup that is open under others: it goes on top, and the others are
// hidden unless popups show over each other.
void MoveElementToTopStack(Stack& stack, BasePopup* top, bool showOver) {
  item_stack::MoveToTop(
      stack, top,
      [showOver](BasePopup* other) {
        if (!showOver) other->gameObject()->SetActive(false);
      },
      [](BasePopup* p) { p->gameObject()->SetActive(true); });
}
}  // namespace

std::vector<Ref<BasePopup>>* BasePopup::refStacks() const {
  PopupManager* m = refManager_.get();
  return m ? &m->popupStacks : nullptr;
}

void BasePopup::SetUpRefs() {
  if (!popAnimation) popAnimation = GetComponent<engine::ui::Animation>();
  mTransform = &transform();
  mSortOrder = transform().GetSiblingIndex();
  refManager_ = PopupManager::Instance();
  if (popAnimation && showAnimationClip && hideAnimationClip) {
    popAnimation->AddClip(showAnimationClip, showAnimationClip->name);
    popAnimation->AddClip(hideAnimationClip, hideAnimationClip->name);
  }
}

void BasePopup::Awake() {
  SetUpRefs();
  isQueueShow = false;
  callOnCreate();
}

void BasePopup::callOnCreate() {
  if (isCallOncreate) return;
  isCallOncreate = true;
  onCreatePopup();
}

void BasePopup::ChangeSortOrder(int n) {
  if (n == -1) return;
  transform().SetSiblingIndex(n);
  mSortOrder = n;
}

void BasePopup::OnShowFinish() {
  if (showCompletedCallback) showCompletedCallback();
}

void BasePopup::Show(Callback showCompleted, Callback hideCompleted, bool overlay, bool) {
  if (!refManager_) SetUpRefs();
  PopupManager* mgr = refManager_.get();
  Stack* stack = refStacks();
  if (stack) Prune(*stack);
  if (ScreenManager* screens = ScreenManager::Existing(); screens && (!stack || stack->empty())) screens->showPopup();
  callOnCreate();
  isQueueShow = false;

  if (isShowed) {
    if (popAnimation && showAnimationClip) {
      popAnimation->Play(showAnimationClip->name);
      OnShowFinish();
    }
    if (mgr) mgr->onShowPopup(this);
    // By identity: two open popups can remember the same position.
    if (stack && stack->size() >= 2 && stack->back().get() != this)
      MoveElementToTopStack(*stack, this, mgr && mgr->isShowOverPop);
    return;
  }

  showCompletedCallback = std::move(showCompleted);
  hideCompletedCallback = std::move(hideCompleted);
  isShowed = true;
  if (stack) {
    if (!overlay) {
      // Only this popup is to stay open: close the others, the top one first.
      while (!stack->empty()) {
        BasePopup* p = stack->back().get();
        stack->pop_back();
        if (p && p != this) p->Hide(nullptr, false);
        Prune(*stack);
      }
    }
    if (mgr && !mgr->isShowOverPop && !stack->empty()) stack->back()->gameObject()->SetActive(false);
    if (!Contains(*stack, this)) {
      if (mgr) std::erase_if(mgr->cachePopup, [this](const Ref<BasePopup>& r) { return !r || r.get() == this; });
      stack->emplace_back(this);
    }
    // One position past its remembered one: later children draw in front.
    transform().SetSiblingIndex(stack->back()->mSortOrder + 1);
    // Remembered positions go stale as popups move, and a popup made early would then
    // draw (and take taps) under the ones left open below it: keep it in front of them.
    int front = -1;
    for (const auto& r : *stack)
      if (r && r.get() != this) front = std::max(front, r->transform().GetSiblingIndex());
    if (front > transform().GetSiblingIndex()) transform().SetSiblingIndex(front);
  }
  gameObject()->SetActive(true);
  if (popAnimation && showAnimationClip) {
    OnShowFinish();
    popAnimation->Play(showAnimationClip->name);
  } else {
    OnShowFinish();
  }
  if (mgr) mgr->onShowPopup(this);
  onShowPopup();
}

void BasePopup::Hide(Callback hideCompleted, bool) {
  hideCompletedCallback = std::move(hideCompleted);
  if (isShowed) {
    isShowed = false;
    Close();
  }
  onHidePopup();
}

void BasePopup::Close() {
  PopupManager* mgr = refManager_.get();
  if (!mgr) mgr = PopupManager::Existing();
  if (mgr) mgr->onHidePopup(this);
  if (popAnimation && hideAnimationClip) popAnimation->Play(hideAnimationClip->name);
  onDestroyPopup();
  Stack* stack = refStacks();
  if (stack) std::erase_if(*stack, [this](const Ref<BasePopup>& r) { return !r || r.get() == this; });
  if (isCache) {
    gameObject()->SetActive(false);
    if (mgr && !Contains(mgr->cachePopup, this)) mgr->cachePopup.emplace_back(this);
  } else {
    // Destroyed whether or not it is active: a closed popup below the top is inactive,
    // and left alone it would be neither cached nor destroyed.
    engine::Destroy(gameObject());
  }
  if (hideCompletedCallback) hideCompletedCallback();
  if (mgr) mgr->ResetOrder();
  if (stack && !stack->empty()) {
    BasePopup* top = stack->back().get();
    top->gameObject()->SetActive(true);
    transform().SetSiblingIndex(top->mSortOrder + 1);
    if (mgr) mgr->onShowPopup(top);
  } else if (ScreenManager* screens = ScreenManager::Existing()) {
    screens->hidePopup();
  }
}
