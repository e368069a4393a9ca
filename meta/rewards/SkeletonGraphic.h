#pragma once
#include <memory>
#include <string>

#include "engine/anim/skeleton.h"
#include "engine/ui/graphic.h"

// A skeleton drawn in a canvas: a skin preview or a popup's decoration. It keeps the
// skeleton's data, skin and animation state and advances them on the frame's scaled
// time; the window draws it as the picture of its skin, or of its data while the skin
// is the default one.
class SkeletonGraphic : public engine::ui::Image {
 public:
  std::shared_ptr<engine::SkeletonData> skeletonDataAsset;
  std::string initialSkinName = "default";
  std::string startingAnimation;  // played on track 0 at initialisation when set
  bool startingLoop = false;
  float timeScale = 1;

  // Builds a fresh state over the current data (all tracks empty) and shows its picture.
  void Initialize(bool overwrite);
  engine::AnimationState* AnimationState() { return state_.get(); }
  const std::string& skin() const { return skin_; }
  // False (nothing changed) when the skeleton has no such skin.
  bool SetSkin(const std::string& skin);
  void SetSlotsToSetupPose() { ++setupPoseCount_; }
  int setupPoseCount() const { return setupPoseCount_; }
  // Redraws at once.
  void UpdateMesh();
  // What the window draws: the skin's picture, else the skeleton's.
  std::string PictureName() const;

  void Awake() override;
  void LateUpdate() override;

 private:
  std::unique_ptr<engine::AnimationState> state_;
  std::string skin_;
  int setupPoseCount_ = 0;
};

// The preview takes the skeleton of that resource (none when ""), in its set-up pose,
// redrawn and re-initialised.
void TakeSkeleton(SkeletonGraphic& preview, const std::string& resource);
