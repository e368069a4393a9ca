/*
 * Shows a skeleton as one picture named after its skin. Initialize builds the animation state,
 * picks a skin and starts the opening animation; LateUpdate then advances that state by the frame
 * time multiplied by timeScale.
 */
#include "meta/rewards/SkeletonGraphic.h"

#include "engine/core/time.h"

void SkeletonGraphic::Awake() {
  raycastTarget = false;
  if (!state_) Initialize(false);
}

void SkeletonGraphic::Initialize(bool overwrite) {
  if (state_ && !overwrite) return;
  state_ = std::make_unique<engine::AnimationState>(skeletonDataAsset);
  skin_.clear();
  if (skeletonDataAsset) {
    // When the wanted skin is missing, the data's first skin is tried; if that fails too, skin_
    // stays empty and the skeleton's own name is drawn.
    if (!SetSkin(initialSkinName)) SetSkin(skeletonDataAsset->skins.empty() ? "" : skeletonDataAsset->skins[0]);
    if (!startingAnimation.empty()) state_->SetAnimation(0, startingAnimation, startingLoop);
  }
  UpdateMesh();
}

bool SkeletonGraphic::SetSkin(const std::string& skin) {
  if (!skeletonDataAsset || !skeletonDataAsset->HasSkin(skin)) return false;
  skin_ = skin;
  UpdateMesh();
  return true;
}

std::string SkeletonGraphic::PictureName() const {
  if (!skin_.empty() && skin_ != "default") return skin_;
  return skeletonDataAsset ? skeletonDataAsset->name : std::string();
}

void SkeletonGraphic::UpdateMesh() { setSprite(PictureName()); }

void SkeletonGraphic::LateUpdate() {
  if (state_) state_->Update(engine::Time::deltaTime() * timeScale);
}

void TakeSkeleton(SkeletonGraphic& preview, const std::string& resource) {
  preview.skeletonDataAsset = resource.empty() ? nullptr : engine::SkeletonData::Load(resource);
  preview.SetSlotsToSetupPose();
  preview.UpdateMesh();
  // Overwriting matters: without it a preview that already has a state would keep the old
  // skeleton's skin and tracks.
  preview.Initialize(true);
}
