/*
 * Plays skeletal clips on numbered tracks, runs timed clip sequences on decorations and turns
 * objects at a steady rate. AnimationHandle reaches the playback state through State(), which is
 * null while there is no skeleton, and its calls then leave playback alone. Its layerAnimator map
 * holds a clip name per track, which lets PlayAnimation skip a loop that is asked for again.
 * PlaySpineAnim keeps one coroutine from enable to disable, and Rotator works frame by frame.
 */
#include "foundation/framework/anim/AnimationHandle.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

using engine::AnimationState;

AnimationState* AnimationHandle::State() const {
  return skeletonAnimation ? skeletonAnimation->state() : nullptr;
}

void AnimationHandle::Initialize() {
  // The names must go together with the old playback state; a leftover name would make
  // PlayAnimation skip a loop that no longer runs. ResetAnimator clears both for the same reason.
  layerAnimator.clear();
  skeletonAnimation = GetComponentInChildren<engine::SkeletonAnimation>(true);
  if (skeletonAnimation) skeletonAnimation->Initialize(true);
}

void AnimationHandle::ResetAnimator() {
  layerAnimator.clear();
  if (auto* s = State()) s->ClearTracks();
}

void AnimationHandle::PlayAnimation(const std::string& stateName, float mixDuration, int layer, bool isLoop,
                                    bool isLast) {
  AnimationState* s = State();
  if (!stateName.empty()) {
    auto it = layerAnimator.find(layer);
    // Only loops are skipped; a one-shot asked for again starts from the beginning.
    if (it != layerAnimator.end() && isLoop && it->second == stateName) return;  // the loop runs already
    // A track that has an entry takes every new name, one-shots too: after the loop "idle" and a
    // single "hit" the entry reads "hit", so asking for "idle" starts it again. A track without an
    // entry gets one only for a loop.
    if (it != layerAnimator.end()) {
      it->second = stateName;
    } else if (isLoop) {
      layerAnimator[layer] = stateName;
    }
    if (!s) return;
    const engine::Animation* a = s->data() ? s->data()->FindAnimation(stateName) : nullptr;
    if (!a) {
      engine::Log::Warning("AnimationHandle: no animation '{}' on '{}'", stateName, name());
      return;
    }
    engine::TrackEntry* e = s->SetAnimation(layer, a, isLoop);
    if (e) e->mixDuration = mixDuration;
    // A one-shot clears its track when it is over, unless it is the last pose.
    if (!isLoop && !isLast) s->AddEmptyAnimation(layer, 0, a->duration);
    return;
  }
  // An empty name empties the track without a mix; for a loop the entry is blanked too, so the
  // next named loop is not skipped.
  if (isLoop) layerAnimator[layer] = "";
  if (s) s->SetEmptyAnimation(layer, 0);
}

void AnimationHandle::PlayAnimation(const engine::Animation* animation, float mixDuration, int layer, bool isLoop,
                                    bool isLast) {
  // A null clip empties the track and blanks an entry that exists, without adding one. Any other
  // clip is played by its name, looked up again in this skeleton's own data.
  if (!animation) {
    if (auto* s = State()) s->SetEmptyAnimation(layer, 0);
    if (auto it = layerAnimator.find(layer); it != layerAnimator.end()) it->second.clear();
    return;
  }
  PlayAnimation(animation->name, mixDuration, layer, isLoop, isLast);
}

// Queued clips bypass layerAnimator, which keeps the name last given to PlayAnimation.
void AnimationHandle::AddAnimation(const std::string& animName, int layer, bool isLoop, float delay) {
  if (auto* s = State()) s->AddAnimation(layer, animName, isLoop, delay);
}

void AnimationHandle::AddAnimation(const engine::Animation* animation, int layer, bool isLoop, float delay) {
  if (auto* s = State(); s && animation) s->AddAnimation(layer, animation, isLoop, delay);
}

void AnimationHandle::AddEmptyAnimation(int layer, float mixDuration, float delay) {
  if (auto* s = State()) s->AddEmptyAnimation(layer, mixDuration, delay);
}

const engine::Animation* AnimationHandle::GetAnimation(const std::string& animName) const {
  if (!skeletonAnimation || !skeletonAnimation->Skeleton()) return nullptr;
  return skeletonAnimation->Skeleton()->FindAnimation(animName);
}

float AnimationHandle::GetDuration(const std::string& animName) const {
  const engine::Animation* a = GetAnimation(animName);
  // A missing clip and a missing skeleton both give 0, so code that waits for the duration goes on
  // at once.
  return a ? a->duration : 0.0f;
}

void AnimationHandle::SetTimeScale(float scale) {
  if (skeletonAnimation) skeletonAnimation->timeScale = scale;
}

float AnimationHandle::TimeScale() const { return skeletonAnimation ? skeletonAnimation->timeScale : 1.0f; }

AnimationHandle::EventHandle AnimationHandle::AddEventHandler(
    std::function<void(engine::TrackEntry*, const engine::EventData&)> handler) {
  if (auto* s = State()) return s->Event.Connect(std::move(handler));
  return {};
}

// ---------------------------------------------------------------- PlaySpineAnim

void PlaySpineAnim::OnEnable() {
  // The UI skeleton wins when both are set; the choice is made anew at each enable.
  isGraphic = _skelGrph != nullptr;
  // Ends a sequence still running, so that two never drive the same track.
  OnStopAnim();
  cor_Anim = StartCoroutine(Sequence());
}

void PlaySpineAnim::OnDisable() { OnStopAnim(); }

void PlaySpineAnim::OnStopAnim() {
  if (cor_Anim) engine::Tasks::Stop(cor_Anim);
  cor_Anim.reset();
}

// With clips of 1 s and 2 s and delayBetweenAnim 0.5, the second starts 1.5 s after the first and
// the round ends 2.5 s later. A clip that is not found costs only the 0.5 s. A repeat waits
// delayRepeat and then delayFirstAnim again, as that wait is inside the loop.
engine::Task PlaySpineAnim::Sequence() {
  for (;;) {
    co_await engine::WaitSeconds(delayFirstAnim);
    engine::SkeletonAnimation* sk = isGraphic ? _skelGrph : _skelAnim;
    for (const std::string& n : animName) {
      float wait = delayBetweenAnim;
      if (sk && sk->state()) {
        if (const engine::Animation* a = sk->Skeleton() ? sk->Skeleton()->FindAnimation(n) : nullptr) {
          sk->state()->SetAnimation(0, a, isLoop);
          wait += a->duration;
        }
      }
      co_await engine::WaitSeconds(wait);
    }
    if (!isRepeat) co_return;
    co_await engine::WaitSeconds(delayRepeat);
  }
}

// ---------------------------------------------------------------- Rotator

void Rotator::Update() {
  // Scaled by frame time, so the rate does not depend on the frame rate: speed 100, inverted, over
  // 0.02 s gives a step of -2.
  float step = speed * engine::Time::deltaTime() * (isInvert ? -1.0f : 1.0f);
  switch (asix) {
    case Asix::X: angleX += step; break;
    case Asix::Y: angleY += step; break;
    case Asix::Z: transform().setLocalRotation(transform().localRotation() + step); break;
  }
}
