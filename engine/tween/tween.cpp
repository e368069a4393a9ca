/*
 * Keeps a process-wide list of tweens and moves the live ones along once per frame. The factory
 * functions append an entry holding the callbacks and return a handle that shares it. The frame
 * hook calls Step, which passes entries to Advance; that runs down the delay, reads the start
 * value, writes eased values and ends in Complete. Callbacks may create or kill tweens on the way,
 * so finished entries are only marked, and Compact removes them once no list walk is under way.
 */
#include "engine/tween/tween.h"

#include <cmath>
#include <exception>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/core/guarded.h"

namespace engine {

namespace detail {
// Owned jointly by the list and the handles, so a handle can still be queried after Compact has
// dropped the entry.
struct TweenData {
  float duration = 0;
  float delayLeft = 0;
  float elapsed = 0;  // within the current pass
  float total = 0;    // counted since the start, delay excluded
  // Number of passes in total; negative means endless, and SetLoops turns 0 into 1.
  int loops = 1;
  int passesDone = 0;
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  bool ignoreTimeScale = false;
  bool started = false;
  bool finished = false;  // completed or killed
  int64_t skipFrame = -1;  // created during this frame: its first step is the next frame
  // Used for comparison and for Target() only. Whether the object still lives is read from the
  // token, so this pointer is not dereferenced later.
  const Object* target = nullptr;
  // Null for an unbound tween, which TargetGone then never reports as gone.
  std::shared_ptr<LifeToken> token;
  std::function<void()> onStart;        // reads the start value
  std::function<void(float)> apply;     // eased fraction
  std::function<void()> onComplete;
};
}  // namespace detail

using detail::TweenData;

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;
// Slack in seconds, so that rounding in summed frame times does not cost an extra frame: a 0.3 s
// pass already ends at 0.299995.
constexpr float kEndTolerance = 1e-5f;

// The list is allocated once and never freed, so it remains usable while other static objects are
// being destroyed.
std::vector<std::shared_ptr<TweenData>>& List() {
  static auto* list = new std::vector<std::shared_ptr<TweenData>>();
  return *list;
}
// A depth and not a flag, because a callback run by Step may call Tweens::Kill, which walks the
// list again.
int gStepping = 0;
Connection gHook;

// Four parabolas, each centred by the shift of t. The first reaches 1 at t = 1/2.75; the second
// dips to 0.75 at 1.5/2.75. At t = 1 the last gives 0.015625 + 0.984375 = 1.
float OutBounce(float t) {
  const float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

bool TargetGone(const TweenData& d) { return d.token && !d.token->alive; }

template <typename F>
bool Guard(F&& f) {
  return Guarded("tween", std::forward<F>(f));
}

// The eased value at the end of the last pass (or of the first pass of an endless tween).
float EndFraction(const TweenData& d) {
  int last = d.loops > 0 ? d.loops - 1 : 0;
  // Two yoyo passes give last = 1 and end at fraction 0, back on the start value; three passes end
  // at fraction 1.
  bool backward = d.loopType == LoopType::Yoyo && (last % 2 == 1);
  return Evaluate(d.ease, backward ? 0.0f : 1.0f);
}

void Start(TweenData& d) {
  // Set before the getter runs, so a getter that kills this tween with completion does not start
  // it a second time.
  d.started = true;
  if (d.onStart) Guard(d.onStart);
}

void Complete(TweenData& d) {
  if (d.finished) return;
  // A tween completed during its delay has not read its start value yet, and the setter's
  // interpolation needs it.
  if (!d.started) Start(d);
  if (d.apply) Guard([&] { d.apply(EndFraction(d)); });
  // Marked before the callback, so a callback that kills its own tween returns at once instead of
  // completing it again.
  d.finished = true;
  if (d.onComplete) {
    // Taken out of the entry so that its captures are released after the call, even if handles
    // keep the entry alive.
    auto cb = std::move(d.onComplete);
    d.onComplete = nullptr;
    Guard(cb);
  }
}

void Advance(TweenData& d, float dt) {
  if (!d.started) {
    d.delayLeft -= dt;
    if (d.delayLeft > kEndTolerance) return;
    // With 0.010 s of delay left and a frame of 0.016 s, delayLeft becomes -0.006 and the first
    // pass starts with 0.006 s. A remainder inside the tolerance would give a negative dt, hence
    // the clamp.
    dt = -d.delayLeft;  // what is left of this frame after the delay
    if (dt < 0) dt = 0;
    d.delayLeft = 0;
    Start(d);
    // The getter may have killed the tween.
    if (d.finished) return;
  }
  // A zero duration completes once whatever the loop count, which also avoids dividing by zero
  // below. DelayedCall relies on this.
  if (d.duration <= 0) {
    Complete(d);
    return;
  }
  d.elapsed += dt;
  d.total += dt;
  // One long frame can cross several passes. With duration 1 and elapsed 2.5, an endless tween
  // ends up at passesDone 2 and elapsed 0.5, while one with two loops completes on the second
  // turn.
  while (d.elapsed >= d.duration - kEndTolerance) {
    if (d.loops >= 0 && d.passesDone + 1 >= d.loops) {
      Complete(d);
      return;
    }
    d.elapsed -= d.duration;
    // A pass accepted just short of its end would otherwise leave elapsed slightly negative.
    if (d.elapsed < 0) d.elapsed = 0;
    ++d.passesDone;
  }
  float f = d.elapsed / d.duration;
  bool backward = d.loopType == LoopType::Yoyo && (d.passesDone % 2 == 1);
  // The backward pass mirrors the time, not the eased value: OutQuad at f = 0.25 is evaluated at
  // 0.75 and gives 0.9375.
  float v = Evaluate(d.ease, backward ? 1.0f - f : f);
  // When Guard returns false the tween ends here, with neither its end value nor onComplete.
  if (d.apply && !Guard([&] { d.apply(v); })) d.finished = true;
}

// Erasing shifts the entries, which would upset the indices of a walk in progress; the outermost
// walk calls this again when it is done.
void Compact() {
  if (gStepping > 0) return;
  std::erase_if(List(), [](const std::shared_ptr<TweenData>& d) { return d->finished || TargetGone(*d); });
}

std::shared_ptr<TweenData> Add(float duration, const Object* target) {
  auto d = std::make_shared<TweenData>();
  d->duration = duration < 0 ? 0 : duration;
  // A tween made outside a frame has nothing to skip and may advance in the very next Step.
  d->skipFrame = World::Get().InFrame() ? Time::frameCount() : -1;
  if (target) {
    d->target = target;
    d->token = target->Token();
  }
  List().push_back(d);
  return d;
}

// The start value sits in a shared box: onStart fills it and apply reads it, so it is sampled when
// the delay is over and not at creation.
template <typename V>
Tween MakeValueTween(std::function<V()> getter, std::function<void(V)> setter, V end, float duration,
                     const Object* target, V (*lerp)(V, V, float)) {
  auto d = Add(duration, target);
  auto from = std::make_shared<V>();
  d->onStart = [getter, from] { *from = getter(); };
  d->apply = [setter, from, end, lerp](float t) { setter(lerp(*from, end, t)); };
  return Tween(d);
}

float LerpF(float a, float b, float t) { return a + (b - a) * t; }
Vec3 LerpV(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
Color LerpC(Color a, Color b, float t) {
  return {LerpF(a.r, b.r, t), LerpF(a.g, b.g, t), LerpF(a.b, b.b, t), LerpF(a.a, b.a, t)};
}

}  // namespace

// Out-of-range t is clamped, which also makes both ends exact: the InExpo formula alone would give
// about 0.001 at 0. Results in between can leave [0, 1]; InBack at 0.5 is about -0.088.
float Evaluate(Ease ease, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1 - std::pow(1 - t, 4.0f);
    case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
    case Ease::InExpo: return std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
      const float c = kBack * 1.525f;
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c + 1) * 2 * t - c)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
    }
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  return t;
}

// ---------------------------------------------------------------- handle

Tween& Tween::SetDelay(float seconds) {
  // Replaces whatever delay is left; once the tween has started it has no effect.
  if (d_ && !d_->started) d_->delayLeft = seconds > 0 ? seconds : 0;
  return *this;
}
Tween& Tween::SetEase(Ease ease) {
  if (d_) d_->ease = ease;
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  if (d_) {
    d_->loops = loops == 0 ? 1 : loops;
    d_->loopType = type;
  }
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
  if (d_ && !d_->finished) d_->onComplete = std::move(callback);
  return *this;
}
Tween& Tween::SetUpdate(bool ignoreTimeScale) {
  if (d_) d_->ignoreTimeScale = ignoreTimeScale;
  return *this;
}
Tween& Tween::SetTarget(const Object* target) {
  if (d_) {
    d_->target = target;
    // A null target unbinds the tween, so it then runs on regardless of the life of any object.
    d_->token = target ? target->Token() : nullptr;
  }
  return *this;
}

void Tween::Kill(bool complete) {
  if (!d_ || d_->finished) return;
  // With the target gone, even a completing kill runs no setter and no callback, since they could
  // touch the dead object.
  if (TargetGone(*d_)) {
    d_->finished = true;
  } else if (complete) {
    Complete(*d_);
  } else {
    d_->finished = true;
  }
  Compact();
}

bool Tween::IsActive() const { return d_ && !d_->finished && !TargetGone(*d_); }
bool Tween::IsPlaying() const { return IsActive() && d_->started; }
float Tween::Duration() const { return d_ ? d_->duration : 0; }
float Tween::Elapsed() const { return d_ ? d_->total : 0; }
const Object* Tween::Target() const { return d_ ? d_->target : nullptr; }

// ---------------------------------------------------------------- tweens

void Tweens::Install() {
  gHook = World::Get().ConnectPhaseHook(FramePhase::Tweens, [] { Step(Time::deltaTime(), Time::unscaledDeltaTime()); });
}

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
  return MakeValueTween<float>(std::move(getter), std::move(setter), end, duration, nullptr, &LerpF);
}
Tween Tweens::To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float duration) {
  return MakeValueTween<Vec3>(std::move(getter), std::move(setter), end, duration, nullptr, &LerpV);
}
Tween Tweens::To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
  return MakeValueTween<Color>(std::move(getter), std::move(setter), end, duration, nullptr, &LerpC);
}

// The lambdas hold a raw pointer to the transform. Binding to its game object is what makes Step
// drop the tween before they run on a dead object, so rebinding with SetTarget gives up that link.
Tween Tweens::Move(Transform& t, Vec3 end, float duration) {
  Transform* p = &t;
  return MakeValueTween<Vec3>([p] { return p->position(); }, [p](Vec3 v) { p->setPosition(v); }, end, duration,
                              t.gameObject(), &LerpV);
}
Tween Tweens::LocalMove(Transform& t, Vec3 end, float duration) {
  Transform* p = &t;
  return MakeValueTween<Vec3>([p] { return p->localPosition(); }, [p](Vec3 v) { p->setLocalPosition(v); }, end,
                              duration, t.gameObject(), &LerpV);
}

namespace {
// Each write rereads the whole position and changes one component, so tweens on different axes can
// run on one transform together.
Tween LocalAxis(Transform& t, int axis, float end, float duration) {
  Transform* p = &t;
  auto get = [p, axis] {
    Vec3 v = p->localPosition();
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
  };
  auto set = [p, axis](float f) {
    Vec3 v = p->localPosition();
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = f;
    p->setLocalPosition(v);
  };
  return MakeValueTween<float>(get, set, end, duration, t.gameObject(), &LerpF);
}
}  // namespace

Tween Tweens::LocalMoveX(Transform& t, float end, float duration) { return LocalAxis(t, 0, end, duration); }
Tween Tweens::LocalMoveY(Transform& t, float end, float duration) { return LocalAxis(t, 1, end, duration); }
Tween Tweens::LocalMoveZ(Transform& t, float end, float duration) { return LocalAxis(t, 2, end, duration); }

Tween Tweens::Scale(Transform& t, Vec3 end, float duration) {
  Transform* p = &t;
  return MakeValueTween<Vec3>([p] { return p->localScale(); }, [p](Vec3 v) { p->setLocalScale(v); }, end, duration,
                              t.gameObject(), &LerpV);
}
Tween Tweens::Scale(Transform& t, float end, float duration) { return Scale(t, Vec3{end, end, end}, duration); }

// Interpolates plain degrees without seeking the shorter way round: from 350 to 10 the halfway
// value is 180.
Tween Tweens::Rotate(Transform& t, float endDegrees, float duration) {
  Transform* p = &t;
  return MakeValueTween<float>([p] { return p->localRotation(); }, [p](float v) { p->setLocalRotation(v); },
                               endDegrees, duration, t.gameObject(), &LerpF);
}

// An entry with no setter and zero length, so Advance completes it in the step in which the delay
// runs out. It is unbound until SetTarget is called.
Tween Tweens::DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
  auto d = Add(0, nullptr);
  d->delayLeft = delay > 0 ? delay : 0;
  d->ignoreTimeScale = ignoreTimeScale;
  d->onComplete = std::move(callback);
  return Tween(d);
}

int Tweens::Kill(const Object* target, bool complete) {
  if (!target) return 0;
  int n = 0;
  ++gStepping;  // completions may start tweens: keep the list stable
  auto& list = List();
  // The size is reread on each turn, so tweens that a completion adds for this target are killed
  // too.
  for (size_t i = 0; i < list.size(); ++i) {
    auto d = list[i];
    if (d->finished || d->target != target || TargetGone(*d)) continue;
    ++n;
    if (complete) Complete(*d);
    else d->finished = true;
  }
  --gStepping;
  Compact();
  return n;
}

void Tweens::KillAll(bool complete) {
  ++gStepping;
  auto& list = List();
  for (size_t i = 0; i < list.size(); ++i) {
    auto d = list[i];
    if (d->finished) continue;
    if (complete && !TargetGone(*d)) Complete(*d);
    else d->finished = true;
  }
  --gStepping;
  Compact();
}

int Tweens::ActiveCount() {
  int n = 0;
  // Finished entries can still be listed while a walk is under way, so they are filtered out here.
  for (auto& d : List())
    if (!d->finished && !TargetGone(*d)) ++n;
  return n;
}

int Tweens::ActiveCount(const Object* target) {
  int n = 0;
  for (auto& d : List())
    if (!d->finished && !TargetGone(*d) && d->target == target) ++n;
  return n;
}

void Tweens::Step(float scaledDelta, float unscaledDelta) {
  ++gStepping;
  auto& list = List();
  const int64_t frame = Time::frameCount();
  const size_t n = list.size();  // tweens started by a callback first run next frame
  for (size_t i = 0; i < n; ++i) {
    auto keep = list[i];  // a callback may grow the list
    TweenData& d = *keep;
    if (d.finished) continue;
    if (TargetGone(d)) {
      d.finished = true;
      continue;
    }
    // Covers tweens made earlier in this same frame, before the walk began.
    if (d.skipFrame == frame) continue;
    Advance(d, d.ignoreTimeScale ? unscaledDelta : scaledDelta);
  }
  --gStepping;
  Compact();
}

}  // namespace engine
