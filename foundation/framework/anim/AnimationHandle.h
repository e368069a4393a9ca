#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/anim/skeleton.h"
#include "engine/core/object.h"
#include "engine/core/task.h"

// How characters, bosses and soldiers play their skeletal clips: by name, per track,
// without restarting a loop that already runs.
class AnimationHandle : public engine::Component {
 public:
  using EventHandle = engine::Connection;

  engine::SkeletonAnimation* skeletonAnimation = nullptr;
  // Track -> name of the looping clip last set on it.
  std::map<int, std::string> layerAnimator;

  virtual void Initialize();
  virtual void ResetAnimator();

  void PlayAnimation(const std::string& stateName, float mixDuration, int layer, bool isLoop, bool isLast);
  void PlayAnimation(const engine::Animation* animation, float mixDuration, int layer, bool isLoop, bool isLast);
  void AddAnimation(const std::string& name, int layer, bool isLoop, float delay);
  void AddAnimation(const engine::Animation* animation, int layer, bool isLoop, float delay);
  void AddEmptyAnimation(int layer, float mixDuration, float delay);
  // Null when the skeleton has no clip of that name.
  const engine::Animation* GetAnimation(const std::string& name) const;
  float GetDuration(const std::string& name) const;

  // Playback speed of the whole skeleton (a boss's attack speed).
  void SetTimeScale(float scale);
  float TimeScale() const;

  // A named-event handler of the current state, for as long as the returned connection
  // lives; a re-initialisation drops it.
  [[nodiscard]] EventHandle AddEventHandler(
      std::function<void(engine::TrackEntry*, const engine::EventData&)> handler);

 private:
  engine::AnimationState* State() const;
};

// Plays a list of clips in turn on a decoration, optionally repeating.
class PlaySpineAnim : public engine::Component {
 public:
  engine::SkeletonAnimation* _skelGrph = nullptr;  // the UI variant, when set
  engine::SkeletonAnimation* _skelAnim = nullptr;
  std::vector<std::string> animName;
  float delayFirstAnim = 0;
  float delayBetweenAnim = 0;
  bool isLoop = false;
  bool isRepeat = false;
  float delayRepeat = 1;
  bool isGraphic = false;
  engine::TaskHandle cor_Anim;

  void OnEnable() override;
  void OnDisable() override;
  void OnStopAnim();

 private:
  engine::Task Sequence();
};

// Turns its object about one axis at a steady rate.
class Rotator : public engine::Component {
 public:
  enum class Asix { X = 0, Y = 1, Z = 2 };
  float speed = 100;
  bool isInvert = true;
  Asix asix = Asix::Z;

  // The 2D transform holds the z angle; turns about x or y are kept here for the window.
  float angleX = 0, angleY = 0;

  void Update() override;
};
