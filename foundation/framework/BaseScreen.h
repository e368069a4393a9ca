#pragma once
#include <functional>
#include <vector>

#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/animator.h"

class ScreenManager;

enum class ScreenStatus { Foreground = 0, Background = 1, Destroy = 2 };

// Base of every full-screen view. Exactly one screen is current; showing another sends
// the current one to the background. Subclasses that override Awake, OnEnable or Start
// call the base version.
class BaseScreen : public engine::Component {
 public:
  using Callback = std::function<void()>;

  engine::ui::Animation* screenanimation = nullptr;
  engine::ui::ClipRef showAnimationClip;
  engine::ui::ClipRef hideAnimationClip;
  bool isCache = false;
  ScreenStatus screenStatus = ScreenStatus::Foreground;
  bool isCallShow = false;
  int mSortOrder = 0;
  engine::Transform* mTransform = nullptr;
  Callback hideCompletedCallback;
  Callback showCompletedCallback;
  bool isAniShow = false;
  bool isAniHide = false;
  int flagCheckFollow = 0;
  bool isCallOncreate = false;

  virtual void onCreateScreen() {}
  virtual void onShowScreen() {}
  virtual void onHideScreen() {}
  virtual void onDestroyScreen() {}
  virtual void onEnableControl() {}
  virtual void onDisableControl() {}

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override {}
  virtual void OnShowFinish();

  void Show(bool isAni = false, Callback showCompleted = nullptr, Callback hideCompleted = nullptr);
  void Hide(Callback hideCompleted = nullptr);
  void Finish(bool isAni = false, Callback hideCompleted = nullptr);
  void initScreen();
  // Raises the screen-flow error when the base wake, enable or start handler was skipped.
  void checkFlowScreen();
  int SortOrder() const { return mSortOrder; }
  void ChangeSortOrder(int n);

  // The manager's stack of screens (refStacks), or null before it is known.
  std::vector<engine::Ref<BaseScreen>>* refStacks() const;

 private:
  void StartHide(bool finish);
  void EndHide(bool finish);
  engine::Ref<ScreenManager> refManager_;
  engine::Tween pendingShow_;
  engine::Tween pendingHide_;
};
