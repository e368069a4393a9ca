#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InExpo, OutExpo, InOutExpo,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

// What a tween without SetEase uses.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased fraction for t in [0, 1].
float Evaluate(Ease ease, float t);

enum class LoopType { Restart, Yoyo };

namespace detail {
struct TweenData;
}

// Handle to a running tween. Copies refer to the same tween; an empty or finished
// handle is harmless to use. Setters return the handle for chaining.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenData> d) : d_(std::move(d)) {}

  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease);
  // loops < 0: forever. A yoyo loop runs back on every second pass.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& OnComplete(std::function<void()> callback);
  // True: counts real time and ignores the time scale (UI). Default: scaled time.
  Tween& SetUpdate(bool ignoreTimeScale);
  // The tween dies silently with this object (no completion).
  Tween& SetTarget(const Object* target);

  // Stops the tween; with complete, it first jumps to its end and runs its completion.
  void Kill(bool complete = false);
  // Not yet finished or killed.
  bool IsActive() const;
  // Active and past its delay.
  bool IsPlaying() const;
  float Duration() const;
  // Seconds counted so far, delay excluded.
  float Elapsed() const;
  const Object* Target() const;

 private:
  std::shared_ptr<detail::TweenData> d_;
};

// The tweens of the process, stepped once per frame in the engine's tween phase.
class Tweens {
 public:
  // Registers the frame hook; safe to call again (World::Reset clears hooks, so tests
  // and the app call this after every reset).
  static void Install();

  // Generic tweens through a getter and a setter; the start value is read when the
  // tween starts (after its delay).
  static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
  static Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float duration);
  static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);

  // Transform tweens, bound to the transform's game object.
  static Tween Move(Transform& t, Vec3 end, float duration);
  static Tween LocalMove(Transform& t, Vec3 end, float duration);
  static Tween LocalMoveX(Transform& t, float end, float duration);
  static Tween LocalMoveY(Transform& t, float end, float duration);
  static Tween LocalMoveZ(Transform& t, float end, float duration);
  static Tween Scale(Transform& t, Vec3 end, float duration);
  static Tween Scale(Transform& t, float end, float duration);
  static Tween Rotate(Transform& t, float endDegrees, float duration);

  // Runs the callback after the delay (scaled time unless ignoreTimeScale).
  static Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = false);

  // Kills every tween bound to the target; returns how many.
  static int Kill(const Object* target, bool complete = false);
  static void KillAll(bool complete = false);
  static int ActiveCount();
  static int ActiveCount(const Object* target);

  // One step of every tween; the frame hook calls it with the frame's deltas.
  static void Step(float scaledDelta, float unscaledDelta);
};

}  // namespace engine
