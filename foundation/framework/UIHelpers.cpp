/*
 * Holds small independent UI components: a fading notice, a sprite loop, a delayed layout rebuild,
 * a list item base and a scaler for tall screens. Each starts its work from Awake, Start or
 * OnEnable. The sprite loop and the layout rebuild look for an unset reference on their own
 * object.
 */
#include "foundation/framework/UIHelpers.h"

#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_tweens.h"

void NotEnoughNotify::OnEnable() {
  if (!txtNotify) return;
  txtNotify->setColor({1, 1, 1, 1});
  engine::Transform& t = txtNotify->transform();
  t.setLocalPosition({0, 0, 0});
  // Tweens left from an earlier showing would go on moving and fading the same label.
  tw_fade.Kill();
  tw_move.Kill();
  // UI time: the notice runs while a popup has stopped the game's clock.
  tw_fade = engine::ui::Fade(*txtNotify, 0, 1).SetUpdate(true);
  tw_move = engine::Tweens::LocalMoveY(t, 150, 1).SetUpdate(true).OnComplete(
      [ref = engine::Ref<NotEnoughNotify>(this)] {
        // The notice may be destroyed before the tween ends, so the callback holds a Ref and tests
        // it.
        if (ref) ref->gameObject()->SetActive(false);
      });
}

void FrameLooper::Start() {
  if (!spriteRenderer) spriteRenderer = GetComponent<engine::ui::Image>();
  // Nothing to loop, or no time between frames: left as it is.
  if (!spriteRenderer || frames.empty() || !(frameRate > 0)) return;
  StartCoroutine(Loop());
}

engine::Task FrameLooper::Loop() {
  // Three frames run 0, 1, 2, 0 and so on. Start has made sure that there is at least one frame
  // and a positive wait.
  for (size_t k = 0;; k = k + 1 < frames.size() ? k + 1 : 0) {
    spriteRenderer->setSprite(frames[k]);
    co_await engine::WaitSeconds(frameRate);
  }
}

void RefreshLayoutGroup::Awake() {
  if (!group) group = GetComponent<engine::ui::LayoutGroup>();
}

void RefreshLayoutGroup::OnEnable() {
  if (refreshOnEnable && group) StartCoroutine(Refresh());
}

engine::Task RefreshLayoutGroup::Refresh() {
  co_await engine::WaitSeconds(delay);
  if (!group) co_return;
  group->CalculateLayoutInputHorizontal();
  group->CalculateLayoutInputVertical();
  group->SetLayoutVertical();
  group->SetLayoutHorizontal();
}

void UILoopItem::Awake() { Transform = &transform(); }

void UILoopItem::SetActive(bool active) {
  if (gameObject()->activeSelf() != active) gameObject()->SetActive(active);
}

// Whole-number division: 2340 / 1080 gives 2 and is tall, 1920 / 1080 gives 1 and is not. A zero
// width counts as not tall.
bool ScaleRootUI::IsTall(int width, int height) { return (width == 0 ? 0 : height / width) > 1; }

void ScaleRootUI::Start() {
  if (IsTall(engine::Screen::width(), engine::Screen::height())) transform().setLocalScale({scale, scale, scale});
}
