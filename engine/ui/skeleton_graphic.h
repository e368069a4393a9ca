#pragma once
#include <memory>
#include <string>

#include "engine/anim/skeleton.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

// A skeleton drawn inside a canvas, in its rectangle and in the canvas' order: a
// victory animation, the preview of a skin. It plays clips by name on tracks (loops,
// completion callbacks through the state's events), advanced on the game's scaled
// frame time; the window draws its picture moved by the playing clip.
class SkeletonGraphic : public Graphic {
 public:
  std::shared_ptr<SkeletonData> skeletonDataAsset;
  std::string initialSkinName = "default";
  // Played on track 0 whenever the state is built, when set.
  std::string startingAnimation;
  bool startingLoop = false;
  float timeScale = 1;

  // Builds a fresh state over the current data (all tracks empty, then the starting
  // animation); with overwrite false, only when there is none yet.
  void Initialize(bool overwrite);
  bool valid() const { return state_ != nullptr; }
  engine::AnimationState* AnimationState() { return state_.get(); }
  const engine::AnimationState* AnimationState() const { return state_.get(); }
  const SkeletonData* Skeleton() const { return skeletonDataAsset.get(); }

  // False (nothing changed) when the skeleton has no such skin.
  bool SetSkin(const std::string& skin);
  const std::string& skin() const { return skin_; }
  void SetSlotsToSetupPose() { ++setupPoseCount_; }
  // Redraws at once, without waiting for the next update.
  void UpdateMesh() { ++meshUpdates_; }
  int setupPoseCount() const { return setupPoseCount_; }
  int meshUpdates() const { return meshUpdates_; }

  // The track's playing clip name, "" when the track is empty.
  std::string CurrentAnimation(int track = 0) const;
  // What the window draws: the skin's picture, else the skeleton's, else the object's name.
  const std::string& PictureName() const;

  void Awake() override;
  void LateUpdate() override;

 private:
  std::unique_ptr<engine::AnimationState> state_;
  std::string skin_;
  int setupPoseCount_ = 0;
  int meshUpdates_ = 0;
};

}  // namespace engine::ui
