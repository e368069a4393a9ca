#pragma once
#include <functional>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/animator.h"

class PopupManager;

// Base of every popup: a child of the popup root, opened and closed through
// PopupManager. A closed popup is cached for reuse (isCache) or destroyed.
class BasePopup : public engine::Component {
 public:
  using Callback = std::function<void()>;

  engine::ui::Animation* popAnimation = nullptr;
  engine::ui::ClipRef showAnimationClip;
  engine::ui::ClipRef hideAnimationClip;
  bool isCache = false;
  bool isShowed = false;
  int mSortOrder = 0;
  bool isQueueShow = false;
  engine::Transform* mTransform = nullptr;
  Callback hideCompletedCallback;
  Callback showCompletedCallback;
  bool isCallOncreate = false;

  virtual void onCreatePopup() {}
  virtual void onShowPopup() {}
  virtual void onHidePopup() {}
  virtual void onDestroyPopup() {}

  // The wake handler.
  void Awake() override;
  virtual void OnShowFinish();
  // What the close buttons call.
  virtual void OnCloseClick() { Hide(nullptr, false); }

  void Show(Callback showCompleted = nullptr, Callback hideCompleted = nullptr, bool overlay = true,
            bool isRenderCamera = false);
  void Hide(Callback hideCompleted = nullptr, bool isRenderCamera = false);
  int SortOrder() const { return mSortOrder; }
  void ChangeSortOrder(int n);
  void callOnCreate();

  // The manager's stack of open popups (refStacks), or null before it is known.
  std::vector<engine::Ref<BasePopup>>* refStacks() const;

 protected:
  // The wake's set-up: animation player, transform, position and the manager's stack.
  void SetUpRefs();

 private:
  void Close();
  engine::Ref<PopupManager> refManager_;
};
