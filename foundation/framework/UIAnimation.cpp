/*
 * Starts a paired scale and fade on a transform. Popups and their children go through Remembered,
 * which keeps the tween handles in a map by object, so a new pop-in replaces the one still running
 * on that object. Reward items start their pair directly, with a delay and without an entry in the
 * map.
 */
#include "foundation/framework/UIAnimation.h"

#include <unordered_map>
#include <utility>

#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_tweens.h"

namespace {

constexpr float kStartAlpha = 0.25f;
constexpr float kStartScale = 1.1f;
constexpr float kScaleTime = 0.2f;
constexpr float kFadeTime = 0.25f;

struct PopIn {
  engine::Tween scale, fade;
};

// The pop-in tweens of each object; entries of finished tweens are dropped on the way.
std::unordered_map<const engine::GameObject*, PopIn>& Running() {
  static auto* m = new std::unordered_map<const engine::GameObject*, PopIn>();
  return *m;
}

engine::ui::CanvasGroup* GroupOf(engine::GameObject* go) {
  auto* g = go->GetComponent<engine::ui::CanvasGroup>();
  // The fade needs a canvas group, so an object without one gets it here and keeps it.
  return g ? g : go->AddComponent<engine::ui::CanvasGroup>();
}

PopIn StartPopIn(engine::Transform& t, float delay) {
  engine::GameObject* go = t.gameObject();
  auto* group = GroupOf(go);
  // The start values are written at once, not after the delay: a delayed item waits visible at
  // alpha 0.25 and scale 1.1.
  group->setAlpha(kStartAlpha);
  t.setLocalScale({kStartScale, kStartScale, kStartScale});
  PopIn p;
  p.scale = engine::Tweens::Scale(t, 1.0f, kScaleTime).SetUpdate(true).SetDelay(delay);
  p.fade = engine::ui::Fade(*group, 1.0f, kFadeTime).SetUpdate(true).SetDelay(delay);
  return p;
}

void Remembered(engine::Transform& t) {
  auto& running = Running();
  // An entry goes only when both tweens are over; the scale ends at 0.2 s but the fade runs to
  // 0.25 s. Keys are compared, never dereferenced.
  std::erase_if(running, [](const auto& e) { return !e.second.scale.IsActive() && !e.second.fade.IsActive(); });
  auto it = running.find(t.gameObject());
  if (it != running.end()) {
    // Two pairs on one object would both write its scale and alpha.
    it->second.scale.Kill();
    it->second.fade.Kill();
  }
  running[t.gameObject()] = StartPopIn(t, 0);
}

}  // namespace

void UIAnimation::ScaleAnim(engine::Transform& popup) { Remembered(popup); }

void UIAnimation::ScaleChildsAnim(engine::Transform& popup, int exceptChild) {
  for (int i = 0; i < popup.childCount(); ++i)
    if (i != exceptChild) Remembered(*popup.GetChild(i));
}

// The delay follows the child's index, so a skipped child leaves its gap: with exceptChild 1,
// children 0 and 2 start at 0 and 0.5 s.
void UIAnimation::ScaleRewardItems(engine::Transform& popup, int exceptChild) {
  for (int i = 0; i < popup.childCount(); ++i)
    if (i != exceptChild) ScaleItem(*popup.GetChild(i), static_cast<float>(i) * 0.25f);
}

void UIAnimation::ScaleItem(engine::Transform& item, float delay) { StartPopIn(item, delay); }

int UIAnimation::RunningTweens(const engine::GameObject* go) {
  auto it = Running().find(go);
  if (it == Running().end()) return 0;
  return (it->second.scale.IsActive() ? 1 : 0) + (it->second.fade.IsActive() ? 1 : 0);
}
