/*
 * Small effect components driven mostly by the engine's enable, start and per-frame calls. The
 * longest path is ShaderAnimator's: Setup gathers the renderers, then Update turns elapsed game
 * time into curve values that Apply writes to each renderer's material.
 * ShaderMultiPointsController instead writes target positions to one shared material, in
 * LateUpdate. BoneTest builds matrices by sending probe points through transforms and compares two
 * spaces at start and on each frame.
 */
#include "foundation/framework/effects/VisualEffects.h"

#include <fmt/format.h>

#include "engine/anim/skeleton.h"
#include "engine/core/time.h"
#include "engine/render/trail_renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"

// TimeMultiplier works as a divisor: with 2, a time of 1 reads the curve at 0.5, and a curve
// ending at 1 counts as finished once time passes 2. Zero pins the reading to the curve's value at
// 0 instead of dividing by it.
float AnimationModule::Evaluate(float time) {
  const float t = TimeMultiplier != 0 ? time / TimeMultiplier : 0;
  if (t > AnimationCurve.LastTime()) IsAnimationFinished = true;
  return AnimationCurve.Evaluate(t) * ValueMultiplier;
}

void ShaderAnimator::OnEnable() {
  if (SetupAtStart) Setup();
  IsRunning = true;
  // Restarted even when Setup is skipped, so each enable plays the curves from their beginning.
  _startTime = engine::Time::time();
}

void ShaderAnimator::Setup() {
  // Apply compares only the sizes of the two lists, so emptying this one is what makes it look up
  // a name that changed while the count stayed the same.
  ids_.clear();
  if (!Target) Target = gameObject();
  _startTime = engine::Time::time();
  _materials.clear();
  std::vector<engine::Renderer*> renderers;
  if (AffectChildren) Target->GetComponentsInChildren<engine::Renderer>(renderers, true);
  else renderers = Target->GetComponents<engine::Renderer>();
  for (engine::Renderer* r : renderers) {
    r->material();  // its own copy from now on
    _materials.emplace_back(r);
  }
  // Writes the curves' starting values at once, so the materials do not wait for the first Update.
  Apply(0);
}

void ShaderAnimator::Run() {
  IsRunning = true;
  _startTime = engine::Time::time();
}

void ShaderAnimator::Update() {
  if (IsRunning) Apply(engine::Time::time() - _startTime);
}

void ShaderAnimator::Apply(float time) {
  // The names are looked up once; a list changed since is looked up again.
  if (ids_.size() != DynamicShaderParameters.size()) {
    ids_.clear();
    for (const DynamicShaderParameter& p : DynamicShaderParameters)
      ids_.push_back(engine::Material::PropertyToID(p.ParameterName));
  }
  for (size_t i = 0; i < DynamicShaderParameters.size(); ++i) {
    DynamicShaderParameter& p = DynamicShaderParameters[i];
    if (!p.AnimationModule) continue;
    const engine::PropertyId id = ids_[i];
    const float v = p.AnimationModule->Evaluate(time);
    for (const auto& r : _materials) {
      if (!r) continue;  // destroyed since the set-up
      engine::Material* m = r->material();
      if (!m->HasProperty(id)) continue;
      if (p.Type == ParameterType::Float) {
        m->SetFloat(id, v);
      } else {
        // The colour is read back first so that only its alpha changes and the material keeps its
        // red, green and blue.
        engine::Color c = m->GetColor(id);
        c.a = v;
        m->SetColor(id, c);
      }
    }
  }
}

void ShaderMultiPointsController::OnEnable() {
  // Rebuilt on each enable, so targets added earlier are dropped and the list starts with the
  // player or empty.
  charTargets.clear();
  if (player_) charTargets.emplace_back(player_.get());
  if (!objRenderer) objRenderer = GetComponent<engine::Renderer>();
  targetMaterial = objRenderer ? objRenderer->sharedMaterial : nullptr;
  ids_.clear();
}

void ShaderMultiPointsController::LateUpdate() {
  if (!targetMaterial) return;
  // Targets added since the last frame get their property looked up once.
  while (ids_.size() < charTargets.size())
    ids_.push_back(engine::Material::PropertyToID(fmt::format("_Char{}", ids_.size())));
  for (size_t i = 0; i < charTargets.size(); ++i) {
    if (!charTargets[i]) continue;
    engine::Vec3 p = charTargets[i]->transform().position();
    targetMaterial->SetVector(ids_[i], {p.x, p.y, p.z, 1});
  }
}

void CircleStart::StartDespawn() {
  gameObject()->SetActive(true);
  // The handle lets the delayed call do nothing if this component is destroyed before the three
  // seconds are up.
  engine::Tweens::DelayedCall(3, [ref = engine::Ref<CircleStart>(this)] {
    if (ref) ref->Despawn();
  });
}

void CircleStart::Despawn() { gameObject()->SetActive(false); }

void FxFlame::Update() {
  if (bossFollow) transform().setPosition(bossFollow->transform().position());
}

void TrailCtrl::OnEnable() {
  if (auto* trail = GetComponent<engine::TrailRenderer>()) trail->Clear();
}

void ProcessIcon::SetStatus(bool isActive) {
  if (auto* image = GetComponent<engine::ui::Image>()) image->setSprite(isActive ? active : normal);
}

void SpineCheck::Awake() {
  if (auto* skeleton = GetComponent<engine::SkeletonAnimation>()) {
    skeleton->skeletonDataAsset = amongAndroid;
    skeleton->Initialize(true);
  }
}

// The image of the origin is the translation, and the image of each unit axis minus that origin is
// a column. An unrotated object at (5, 0, 0) with scale 2 sends (1, 0, 0) to (7, 0, 0), so the
// first column is (2, 0, 0, 0) and the last is (5, 0, 0, 1).
BoneTest::Mat4 BoneTest::LocalToWorld(const engine::Transform& t) {
  const engine::Vec3 o = t.TransformPoint({0, 0, 0});
  const engine::Vec3 x = t.TransformPoint({1, 0, 0}) - o, y = t.TransformPoint({0, 1, 0}) - o,
                     z = t.TransformPoint({0, 0, 1}) - o;
  return {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, o.x, o.y, o.z, 1};
}

BoneTest::Mat4 BoneTest::WorldToLocal(const engine::Transform& t) {
  const engine::Vec3 o = t.InverseTransformPoint({0, 0, 0});
  const engine::Vec3 x = t.InverseTransformPoint({1, 0, 0}) - o, y = t.InverseTransformPoint({0, 1, 0}) - o,
                     z = t.InverseTransformPoint({0, 0, 1}) - o;
  return {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, o.x, o.y, o.z, 1};
}

BoneTest::Mat4 BoneTest::Multiply(const Mat4& a, const Mat4& b) {
  Mat4 r{};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      // Column c, row r sits at index c * 4 + r, so the result is a times b and applies b first.
      // For c = 3 and row = 0 this sums a[0], a[4], a[8] and a[12] against b[12] to b[15].
      for (int k = 0; k < 4; ++k) s += a[static_cast<size_t>(k * 4 + row)] * b[static_cast<size_t>(c * 4 + k)];
      r[static_cast<size_t>(c * 4 + row)] = s;
    }
  return r;
}

BoneTest::Mat4 BoneTest::Product() const {
  // Without a bone the result is all zeros, not the identity.
  if (!bone) return {};
  return Multiply(WorldToLocal(bone->transform()), LocalToWorld(transform()));
}

// Taken once, so it keeps the starting relation to the bone while pose follows the current one.
void BoneTest::Start() { bindPose = Product(); }
void BoneTest::Update() { pose = Product(); }
