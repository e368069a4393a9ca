#include "engine/ui/skeleton_graphic.h"

#include "engine/core/time.h"

namespace engine::ui {

void SkeletonGraphic::Awake() {
  if (!state_) Initialize(false);
}

void SkeletonGraphic::Initialize(bool overwrite) {
  if (state_ && !overwrite) return;
  state_ = std::make_unique<engine::AnimationState>(skeletonDataAsset);
  skin_.clear();
  if (!skeletonDataAsset) return;
  if (!SetSkin(initialSkinName)) SetSkin(skeletonDataAsset->skins.empty() ? "" : skeletonDataAsset->skins[0]);
  if (!startingAnimation.empty()) state_->SetAnimation(0, startingAnimation, startingLoop);
}

bool SkeletonGraphic::SetSkin(const std::string& skin) {
  if (!skeletonDataAsset || !skeletonDataAsset->HasSkin(skin)) return false;
  skin_ = skin;
  return true;
}

std::string SkeletonGraphic::CurrentAnimation(int track) const {
  TrackEntry* e = state_ ? state_->GetCurrent(track) : nullptr;
  return e && !e->IsEmptyAnimation() ? e->AnimationName() : std::string();
}

const std::string& SkeletonGraphic::PictureName() const {
  if (!skin_.empty() && skin_ != "default") return skin_;
  if (skeletonDataAsset && !skeletonDataAsset->name.empty()) return skeletonDataAsset->name;
  return gameObject()->name();
}

void SkeletonGraphic::LateUpdate() {
  if (state_) state_->Update(Time::deltaTime() * timeScale);
}

}  // namespace engine::ui
