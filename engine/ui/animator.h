#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"

namespace engine::ui {

// A keyframe clip as the game sees it: a name and a known length. Its keys live in the
// designer data; `sample`, when set, applies the clip at a time to the object (what
// stands in for the keys here).
struct AnimationClip {
  std::string name;
  float length = 0;
  bool loop = false;
  std::function<void(GameObject&, float time)> sample;
};
using ClipRef = std::shared_ptr<const AnimationClip>;

// A player of named clips (screens and popups play their show and hide clips on it).
// Scaled time.
class Animation : public Component {
 public:
  void AddClip(ClipRef clip, const std::string& name);
  ClipRef GetClip(const std::string& name) const;
  int clipCount() const { return static_cast<int>(clips_.size()); }
  // Starts the clip from its beginning; false when there is none of that name.
  bool Play(const std::string& name);
  void Stop();
  bool isPlaying() const { return !playing_.empty(); }
  bool IsPlaying(const std::string& name) const { return playing_ == name; }
  const std::string& playingClip() const { return playing_; }
  float time() const { return time_; }

  void Update() override;

 private:
  std::unordered_map<std::string, ClipRef> clips_;
  std::string playing_;
  ClipRef current_;
  float time_ = 0;
};

// A state machine stand-in: states by name with clips of known length, parameters
// that code sets, and the state currently playing.
class Animator : public Component {
 public:
  void AddState(const std::string& name, float length, bool loop = false);
  void AddState(const std::string& name, ClipRef clip);
  bool HasState(const std::string& name) const;
  // Plays a state from its start; an unknown state logs a warning and changes nothing.
  void Play(const std::string& stateName, int layer = -1, float normalizedTime = 0);
  const std::string& currentState() const { return current_; }
  // Time in the current state over its length (grows past 1 for a loop).
  float normalizedTime() const;
  bool isPlaying() const;
  // How many times each state was played since the last reset (for checks).
  int PlayCount(const std::string& stateName) const;

  void SetBool(const std::string& name, bool value) { bools_[name] = value; }
  bool GetBool(const std::string& name) const;
  void SetInteger(const std::string& name, int value) { ints_[name] = value; }
  int GetInteger(const std::string& name) const;
  void SetFloat(const std::string& name, float value) { floats_[name] = value; }
  float GetFloat(const std::string& name) const;
  void SetTrigger(const std::string& name) { triggers_[name] = true; }
  void ResetTrigger(const std::string& name) { triggers_[name] = false; }
  bool IsTriggerSet(const std::string& name) const;

  float speed = 1;
  bool ignoreTimeScale = false;

  void Update() override;

 private:
  std::unordered_map<std::string, ClipRef> states_;
  std::unordered_map<std::string, int> plays_;
  std::unordered_map<std::string, bool> bools_;
  std::unordered_map<std::string, int> ints_;
  std::unordered_map<std::string, float> floats_;
  std::unordered_map<std::string, bool> triggers_;
  std::string current_;
  ClipRef clip_;
  float time_ = 0;
};

ClipRef MakeClip(std::string name, float length, bool loop = false,
                 std::function<void(GameObject&, float)> sample = nullptr);

}  // namespace engine::ui
