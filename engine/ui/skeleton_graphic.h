#pragma once
#include <string>

#include "engine/anim/skeleton.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

// A skeleton drawn inside a canvas, in its rectangle and in the canvas' order: a
// victory animation, the preview of a skin. It plays clips by name on tracks (loops,
// completion callbacks through the state's events), advanced on the game's scaled
// frame time; the window draws its picture moved by the playing clip.
class SkeletonGraphic : public Graphic, public SkeletonInstance {
 public:
  // Played on track 0 whenever the state is built, when set.
  std::string startingAnimation;
  bool startingLoop = false;

  // Builds a fresh state over the current data (all tracks empty, then the starting
  // animation); with overwrite false, only when there is none yet.
  void Initialize(bool overwrite);
  engine::AnimationState* AnimationState() { return state_.get(); }
  const engine::AnimationState* AnimationState() const { return state_.get(); }
  // Redraws at once, without waiting for the next update.
  void UpdateMesh() { ++redraws_; }
  int meshUpdates() const { return redraws_; }

  // The track's playing clip name, "" when the track is empty.
  std::string CurrentAnimation(int track = 0) const;
  // The clip that moves the picture: track 0's, else the lowest track's that has one
  // (a machine that plays its clips on track 1); null when none plays.
  TrackEntry* ShownEntry() const;
  // What the window draws: the skin's picture, else the skeleton's, else the object's name.
  const std::string& PictureName() const;

  void Awake() override;
  void LateUpdate() override { Advance(); }
};

}  // namespace engine::ui
