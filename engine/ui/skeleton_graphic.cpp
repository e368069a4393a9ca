/*
 * Builds the animation state on Awake unless one exists already, and answers which clip is playing
 * and which picture stands for the skeleton.
 */
#include "engine/ui/skeleton_graphic.h"

namespace engine::ui {

void SkeletonGraphic::Awake() {
  if (!state_) Initialize(false);
}

void SkeletonGraphic::Initialize(bool overwrite) {
  if (state_ && !overwrite) return;
  Build(startingAnimation, startingLoop);
}

std::string SkeletonGraphic::CurrentAnimation(int track) const {
  TrackEntry* e = state_ ? state_->GetCurrent(track) : nullptr;
  // An empty animation on the track reads the same as no entry.
  return e && !e->IsEmptyAnimation() ? e->AnimationName() : std::string();
}

const std::string& SkeletonGraphic::PictureName() const {
  // The skin named "default" counts as no skin, so the skeleton's own name is tried next.
  if (!skin().empty() && skin() != "default") return skin();
  if (skeletonDataAsset && !skeletonDataAsset->name.empty()) return skeletonDataAsset->name;
  return gameObject()->name();
}

}  // namespace engine::ui
