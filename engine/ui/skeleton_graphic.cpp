/*
 * Builds the animation state on waking unless an earlier Initialize already did, and reads the
 * playing clip from its tracks; with no state yet, the clip queries report nothing playing.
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
  return e && !e->IsEmptyAnimation() ? e->AnimationName() : std::string();
}

TrackEntry* SkeletonGraphic::ShownEntry() const {
  if (!state_) return nullptr;
  // Lowest track first: with track 0 holding an empty animation and track 1 a clip, track 1's
  // entry is returned.
  for (int track = 0; track < state_->TrackCount(); ++track)
    if (TrackEntry* e = state_->GetCurrent(track); e && !e->IsEmptyAnimation()) return e;
  return nullptr;
}

const std::string& SkeletonGraphic::PictureName() const {
  // A skin called "default" counts as none, so the asset's name is tried next.
  if (!skin().empty() && skin() != "default") return skin();
  if (skeletonDataAsset && !skeletonDataAsset->name.empty()) return skeletonDataAsset->name;
  return gameObject()->name();
}

}  // namespace engine::ui
