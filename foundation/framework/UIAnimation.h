#pragma once
#include "engine/core/object.h"
#include "foundation/framework/Singleton.h"

// The common pop-in of popups and reward items: a canvas group fades from 0.25 to 1
// while the scale settles from 1.1 to 1. The tweens count real time (a popup may stop
// the game's clock as it opens) and are kept per object, so a second pop-in of another
// object leaves the first one running; the helpers are static for that reason.
class UIAnimation : public Singleton<UIAnimation> {
 public:
  static void ScaleAnim(engine::Transform& popup);
  // The pop-in on each direct child except the one at exceptChild (-1: none).
  static void ScaleChildsAnim(engine::Transform& popup, int exceptChild);
  // Child i pops in after i x 0.25 s.
  static void ScaleRewardItems(engine::Transform& popup, int exceptChild);
  static void ScaleItem(engine::Transform& item, float delay);

  // Running pop-in tweens of an object (for checks).
  static int RunningTweens(const engine::GameObject* go);
};
