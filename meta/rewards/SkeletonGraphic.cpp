#include "meta/rewards/SkeletonGraphic.h"

#include "engine/core/time.h"

void SkeletonGraphic::Awake() {
  raycastTarget = false;
  if (!state_) Initialize(false);
}

void SkeletonGraphic::Initialize(bool overwrite) {
  if (state_ && !overwrite) return;
  state_ = std::make_unique<engine::AnimationState>(skeletonDataAsset);
  skin_ = initialSkinName;
  if (skeletonDataAsset && !startingAnimation.empty()) state_->SetAnimation(0, startingAnimation, startingLoop);
  UpdateMesh();
}

void SkeletonGraphic::SetSkin(const std::string& skin) {
  skin_ = skin;
  UpdateMesh();
}

void SkeletonGraphic::UpdateMesh() {
  if (!skin_.empty() && skin_ != "default") setSprite(skin_);
  else if (skeletonDataAsset) setSprite(skeletonDataAsset->name);
}

void SkeletonGraphic::TakeSkeleton(const std::string& resource) {
  skeletonDataAsset = resource.empty() ? nullptr : engine::SkeletonData::Load(resource);
  SetSlotsToSetupPose();
  UpdateMesh();
  Initialize(true);
}

void SkeletonGraphic::Update() {
  if (state_) state_->Update(engine::Time::deltaTime() * timeScale);
}
