#pragma once
#include <vector>

namespace engine {

// A keyframe curve: cubic Hermite between keys, held flat before the first and after
// the last.
class AnimationCurve {
 public:
  struct Key {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
  };
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Key> keys) : keys(std::move(keys)) {}
  // Smooth from (t0, v0) to (t1, v1), flat at both ends.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);

  float Evaluate(float time) const;
  // The time of the last key (0 without keys).
  float LastTime() const { return keys.empty() ? 0 : keys.back().time; }

  std::vector<Key> keys;  // in time order
};

}  // namespace engine
