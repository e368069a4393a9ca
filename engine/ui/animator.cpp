/*
 * Plays named clips on a game object by calling their sample function with a time, in two separate
 * components. Both apply the first pose inside Play, so it shows before the next Update, and then
 * add frame time in Update. Animation forgets its clip when a non-looping one ends, whereas
 * Animator stays in its last state and goes on sampling the end pose.
 */
#include "engine/ui/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine::ui {

ClipRef MakeClip(std::string name, float length, bool loop, std::function<void(GameObject&, float)> sample) {
  auto c = std::make_shared<AnimationClip>();
  c->name = std::move(name);
  // A negative length becomes 0, which the players treat as a clip that is over at once.
  c->length = length < 0 ? 0 : length;
  c->loop = loop;
  c->sample = std::move(sample);
  return c;
}

// ---------------------------------------------------------------- Animation

void Animation::AddClip(ClipRef clip, const std::string& name) {
  if (clip) clips_[name] = std::move(clip);
}

ClipRef Animation::GetClip(const std::string& name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second;
}

// An unknown name leaves the clip now playing untouched.
bool Animation::Play(const std::string& name) {
  auto clip = GetClip(name);
  if (!clip) {
    Log::Warning("Animation: the clip '{}' is not on '{}'", name, gameObject()->name());
    return false;
  }
  current_ = clip;
  playing_ = name;
  time_ = 0;
  if (clip->sample) clip->sample(*gameObject(), 0);
  return true;
}

void Animation::Stop() {
  playing_.clear();
  current_.reset();
  time_ = 0;
}

void Animation::Update() {
  if (!current_) return;
  time_ += Time::deltaTime();
  float t = time_;
  bool done = false;
  // time_ itself is not wrapped: at 2.5 s in a looping clip of 2 s the sample gets 0.5, while
  // time() returns 2.5. A looping clip of length 0 takes the other branch and ends.
  if (current_->loop && current_->length > 0) t = std::fmod(time_, current_->length);
  else if (time_ >= current_->length) {
    t = current_->length;
    done = true;
  }
  // The sample may call Play or Stop and so release current_. The copy keeps the clip alive during
  // the call and shows afterwards whether another clip took over, which must not be stopped.
  ClipRef keep = current_;
  if (keep->sample) keep->sample(*gameObject(), t);
  if (done && current_ == keep) Stop();
}

// ---------------------------------------------------------------- Animator

void Animator::AddState(const std::string& name, float length, bool loop) { states_[name] = MakeClip(name, length, loop); }
void Animator::AddState(const std::string& name, ClipRef clip) {
  // Replacing the state now playing takes effect at its next Play, since clip_ holds its own
  // reference.
  if (clip) states_[name] = std::move(clip);
}
bool Animator::HasState(const std::string& name) const { return states_.count(name) > 0; }

// The layer argument is ignored. A normalizedTime of 0.5 in a 2 s clip starts at 1 s.
void Animator::Play(const std::string& stateName, int, float normalizedTime) {
  auto it = states_.find(stateName);
  if (it == states_.end()) {
    Log::Warning("Animator.Play: the state '{}' could not be found on '{}'", stateName, gameObject()->name());
    return;
  }
  current_ = stateName;
  clip_ = it->second;
  time_ = normalizedTime * clip_->length;
  ++plays_[stateName];
  if (clip_->sample) clip_->sample(*gameObject(), time_);
}

float Animator::normalizedTime() const {
  // A zero-length state counts as fully played, which avoids the division; with no state the
  // result is 0.
  if (!clip_ || clip_->length <= 0) return clip_ ? 1.0f : 0.0f;
  return time_ / clip_->length;
}

bool Animator::isPlaying() const { return clip_ && (clip_->loop || time_ < clip_->length); }

int Animator::PlayCount(const std::string& stateName) const {
  auto it = plays_.find(stateName);
  return it == plays_.end() ? 0 : it->second;
}

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}
int Animator::GetInteger(const std::string& name) const {
  auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}
float Animator::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}
bool Animator::IsTriggerSet(const std::string& name) const {
  auto it = triggers_.find(name);
  return it != triggers_.end() && it->second;
}

void Animator::Update() {
  if (!clip_) return;
  float dt = (ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime()) * speed;
  // Keeps growing after a non-looping clip ends, so normalizedTime() passes 1 there as well; only
  // the sampled time is capped.
  time_ += dt;
  if (clip_->sample) {
    float t = clip_->loop && clip_->length > 0 ? std::fmod(time_, clip_->length) : std::min(time_, clip_->length);
    clip_->sample(*gameObject(), t);
  }
}

}  // namespace engine::ui
