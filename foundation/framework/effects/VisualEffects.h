#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/object.h"
#include "engine/render/material.h"

namespace engine {
class LineRenderer;
class SkeletonData;
namespace ui {
class Image;
}
}  // namespace engine

// A curve read at (time / TimeMultiplier), times ValueMultiplier.
struct AnimationModule {
  engine::AnimationCurve AnimationCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float ValueMultiplier = 1;
  float TimeMultiplier = 1;
  bool IsAnimationFinished = false;

  float Evaluate(float time);
};

enum class ParameterType { Float = 0, ColorAlpha = 1 };

using AnimationModulePtr = std::shared_ptr<AnimationModule>;

struct DynamicShaderParameter {
  AnimationModulePtr AnimationModule;  // none: the parameter is left alone
  std::string ParameterName;
  ParameterType Type = ParameterType::Float;
};

// Drives material properties of the renderers under `Target` along curves from the
// moment it is enabled (game time).
class ShaderAnimator : public engine::Component {
 public:
  bool SetupAtStart = true;
  std::vector<DynamicShaderParameter> DynamicShaderParameters;
  engine::Ref<engine::GameObject> Target;  // its own object when empty
  bool AffectChildren = true;
  bool IsRunning = false;

  void OnEnable() override;
  void Update() override;
  void Setup();
  void Run();
  void Stop() { IsRunning = false; }
  // The renderers whose own material copies it drives.
  const std::vector<engine::Ref<engine::Renderer>>& materials() const { return _materials; }

 private:
  void Apply(float time);
  float _startTime = 0;
  std::vector<engine::Ref<engine::Renderer>> _materials;
  std::vector<engine::PropertyId> ids_;  // of DynamicShaderParameters, by index
};

// Feeds the player's world position to its material as "_Char0", "_Char1"...
class ShaderMultiPointsController : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> charTargets;
  std::shared_ptr<engine::Material> targetMaterial;  // the renderer's shared material
  engine::Ref<engine::Renderer> objRenderer;
  // The match registers its player character when it builds it; a floor enabled
  // after that follows it, until the player is destroyed.
  static void SetPlayer(engine::GameObject* player) { player_ = player; }

  void OnEnable() override;
  void LateUpdate() override;

 private:
  std::vector<engine::PropertyId> ids_;  // "_Char0", "_Char1"... looked up once, not every frame
  static inline engine::Ref<engine::GameObject> player_;
};

// Settings of a smoothed line; nothing reads them at run time.
class LineRendererSmoother : public engine::Component {
 public:
  engine::LineRenderer* Line = nullptr;
  std::vector<engine::Vec3> InitialState = std::vector<engine::Vec3>(1);
  float SmoothingLength = 2;
  int SmoothingSections = 10;
};

// The map's start marker: shown, then hidden 3 s later. A second show does not cancel
// the first timer.
class CircleStart : public engine::Component {
 public:
  void StartDespawn();
  void Despawn();
};

// Keeps a flame on the boss it burns.
class FxFlame : public engine::Component {
 public:
  engine::Ref<engine::GameObject> bossFollow;
  void Update() override;
};

// Clears its trail each time it is enabled, so a pooled projectile draws no streak from
// where it was last used.
class TrailCtrl : public engine::Component {
 public:
  void OnEnable() override;
};

class ProcessIcon : public engine::Component {
 public:
  std::string normal, active;  // sprite names
  void SetStatus(bool isActive);
};

// Gives its skeletal animation the Android data when it wakes.
class SpineCheck : public engine::Component {
 public:
  std::shared_ptr<engine::SkeletonData> amongAndroid, amongIOS;
  void Awake() override;
};

// Records (bone world-to-local) x (own local-to-world); nothing reads it.
class BoneTest : public engine::Component {
 public:
  using Mat4 = std::array<float, 16>;  // column-major
  engine::Ref<engine::GameObject> bone;
  Mat4 bindPose{}, pose{};
  void Start() override;
  void Update() override;
  static Mat4 LocalToWorld(const engine::Transform& t);
  static Mat4 WorldToLocal(const engine::Transform& t);
  static Mat4 Multiply(const Mat4& a, const Mat4& b);

 private:
  Mat4 Product() const;
};

// Placed on templates, with no behaviour.
class CheckOpenBook : public engine::Component {};
class MergeCtrl : public engine::Component {};
class BoostItemButton : public engine::Component {};
class EditMultilang : public engine::Component {};
