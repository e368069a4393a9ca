#pragma once
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

// A named moment of a clip (an attack's hit, a skill's release).
struct EventData {
  std::string name;
  float time = 0;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

// One clip of a skeleton: its length and its events, sorted by time.
struct Animation {
  std::string name;
  float duration = 0;
  std::vector<EventData> events;
};

// What a skeleton can play: its clips and skins. Read from JSON:
// {"name": ..., "skins": ["default", ...],
//  "animations": [{"name": "attack", "duration": 1.0, "events": [{"name": "hit", "time": 0.4}]}]}
class SkeletonData {
 public:
  std::string name;
  std::vector<Animation> animations;
  std::vector<std::string> skins;

  const Animation* FindAnimation(const std::string& animationName) const;
  bool HasSkin(const std::string& skin) const;

  // Throws DataError naming the file and field on a malformed document.
  static std::shared_ptr<SkeletonData> FromJson(const nlohmann::json& doc, const std::string& file);
  // A skeleton asset by resource name (for example "anim/boss_1"); none, with an error
  // line, when it is missing or malformed. Loaded once and shared.
  static std::shared_ptr<SkeletonData> Load(const std::string& resourceName);
  static void ClearCache();
};

class AnimationState;

// One clip playing (or queued) on a track. Valid until the state disposes of it, which
// happens at the start of the update after the entry has ended.
class TrackEntry {
 public:
  const Animation* animation() const { return animation_; }
  // Empty entries have no clip: the track clears once their mix is over.
  bool IsEmptyAnimation() const { return animation_ == nullptr; }
  const std::string& AnimationName() const;
  int trackIndex() const { return trackIndex_; }

  bool loop = false;
  // Seconds the previous clip keeps running (without events) after this one starts.
  float mixDuration = 0;
  // Track time of the previous entry at which a queued entry starts.
  float delay = 0;
  float timeScale = 1;

  // Seconds played on this entry, scaled by its time scale.
  double trackTime() const { return trackTime_; }
  // Time within the clip: wraps for loops, holds at the end otherwise.
  float AnimationTime() const;
  float AnimationEnd() const { return animation_ ? animation_->duration : 0.0f; }
  bool IsComplete() const;
  TrackEntry* next() const { return next_; }
  TrackEntry* mixingFrom() const { return mixingFrom_; }

  engine::Event<TrackEntry*> Start;
  engine::Event<TrackEntry*> Complete;
  engine::Event<TrackEntry*> End;
  engine::Event<TrackEntry*, const EventData&> Event;

 private:
  friend class AnimationState;
  const Animation* animation_ = nullptr;
  int trackIndex_ = 0;
  double trackTime_ = 0;
  double processed_ = -1;  // track time up to which events were raised; -1 before the first update
  double mixTime_ = 0;
  TrackEntry* next_ = nullptr;
  TrackEntry* mixingFrom_ = nullptr;
  bool ended_ = false;
};

// The tracks of one skeleton. Each track plays one clip at a time, with a queue of
// following ones; a clip replaced with a mix keeps running for the mix, raising nothing.
class AnimationState {
 public:
  explicit AnimationState(std::shared_ptr<const SkeletonData> data = nullptr);
  ~AnimationState();
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  const SkeletonData* data() const { return data_.get(); }
  // Mix used when a call gives none (Spine's default mix).
  float defaultMix = 0;
  float timeScale = 1;

  // Null (with a warning) when the clip is unknown; the track is then left as it was.
  TrackEntry* SetAnimation(int track, const std::string& name, bool loop);
  TrackEntry* SetAnimation(int track, const Animation* animation, bool loop);
  // Queued after the track's last entry. delay > 0: track time of that entry at which
  // this one starts; delay <= 0: the entry's clip length minus the mix, plus delay.
  TrackEntry* AddAnimation(int track, const std::string& name, bool loop, float delay);
  TrackEntry* AddAnimation(int track, const Animation* animation, bool loop, float delay);
  TrackEntry* SetEmptyAnimation(int track, float mixDuration);
  TrackEntry* AddEmptyAnimation(int track, float mixDuration, float delay);
  void SetEmptyAnimations(float mixDuration);
  void ClearTrack(int track);
  void ClearTracks();

  TrackEntry* GetCurrent(int track) const;
  int TrackCount() const { return static_cast<int>(tracks_.size()); }

  // Advances every track by delta seconds (times the state's and each entry's time
  // scale) and raises the events and completions that the track times cross.
  void Update(float delta);

  // Multicast for every entry of the state; handlers may be added and removed at any
  // time, also from inside a handler.
  engine::Event<TrackEntry*> Start;
  engine::Event<TrackEntry*> Interrupt;
  engine::Event<TrackEntry*> Complete;
  engine::Event<TrackEntry*> End;
  engine::Event<TrackEntry*, const EventData&> Event;

 private:
  TrackEntry* NewEntry(int track, const Animation* animation, bool loop);
  void Replace(int track, TrackEntry* entry, bool interrupt);
  void EndEntry(TrackEntry* entry);
  void DisposeQueue(TrackEntry* first);
  // Raises events and completions in (processed, upTo]; false when a handler replaced
  // the entry on its track, so the caller stops looking at it.
  bool RaiseCrossed(TrackEntry* entry, double upTo);
  void UpdateTrack(int track, float delta);
  const Animation* Find(const std::string& name) const;

  std::shared_ptr<const SkeletonData> data_;
  std::vector<TrackEntry*> tracks_;
  std::vector<std::unique_ptr<TrackEntry>> owned_;
  std::vector<TrackEntry*> disposed_;
  int updating_ = 0;
};

// What a skeleton holds wherever it is drawn (in the scene or in a canvas): its data,
// the skin it wears and the state of its tracks.
class SkeletonInstance {
 public:
  std::shared_ptr<SkeletonData> skeletonDataAsset;
  std::string initialSkinName = "default";
  float timeScale = 1;

  bool valid() const { return state_ != nullptr; }
  const SkeletonData* Skeleton() const { return skeletonDataAsset.get(); }
  // False (nothing changed) when the skeleton has no such skin.
  bool SetSkin(const std::string& skin);
  const std::string& skin() const { return skin_; }
  void SetSlotsToSetupPose() { ++setupPoseCount_; }
  int setupPoseCount() const { return setupPoseCount_; }

 protected:
  // A fresh state over the current data (all tracks empty) in the initial skin, else the
  // data's first; `animation` then plays on track 0 when set.
  void Build(const std::string& animation, bool loop);
  // One frame of the game's scaled time, times the skeleton's own scale.
  void Advance();

  std::unique_ptr<engine::AnimationState> state_;
  int redraws_ = 0;

 private:
  std::string skin_;
  int setupPoseCount_ = 0;
};

// The skeleton in the scene: its data, skin and animation state, advanced on the
// game's scaled frame time after the frame's tasks. Drawn later by the window.
class SkeletonAnimation : public Component, public SkeletonInstance {
 public:
  bool loop = false;
  std::string animationName;  // played on track 0 at initialisation when set
  Color color{1, 1, 1, 1};     // the whole skeleton's tint (a flash on hit)
  int sortingOrder = 0;

  // Builds a fresh state over the current data (all tracks empty).
  void Initialize(bool overwrite);
  engine::AnimationState* state() { return state_.get(); }
  void UpdateRenderer() { ++redraws_; }
  int rendererUpdates() const { return redraws_; }

  void Awake() override;
  void LateUpdate() override;
};

}  // namespace engine
