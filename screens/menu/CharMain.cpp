/*
 * Moves a character back and forth along movePoints, alternating a timed idle with a run. Start
 * picks a random point and direction. Update first counts timeIdle down, then steps toward
 * currPoint, and on arrival NextTarget chooses the neighbouring point and starts the next idle. A
 * later OnEnable reloads the skin, so a skin changed while the object was inactive shows on
 * return.
 */
#include "screens/menu/CharMain.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/skeleton_graphic.h"
#include "foundation/framework/anim/AnimationHandle.h"
#include "foundation/data/SkinTables.h"
#include "gameplay/match/GameController.h"

using engine::Vec3;

void CharMain::Play(const char* name) {
  if (anim) anim->PlayAnimation(name, 0.1f, 0, true, false);
  if (!skeleton || !skeleton->AnimationState()) return;
  // The same looping clip is not restarted.
  engine::TrackEntry* cur = skeleton->AnimationState()->GetCurrent(0);
  // Update asks for "run" on each frame of a leg; without this check the clip would start over
  // every time.
  if (cur && cur->loop && cur->AnimationName() == name) return;
  if (engine::TrackEntry* e = skeleton->AnimationState()->SetAnimation(0, name, true)) e->mixDuration = 0.1f;
}

void CharMain::LoadCurrSkin() {
  auto* gc = GameController::Instance();
  if (!skeleton || !gc) return;
  const auto& skins = SkinTables::Get().listSkin.listSkin;
  if (gc->currSkin < 0 || gc->currSkin >= static_cast<int>(skins.size())) return;
  skeleton->skeletonDataAsset = engine::SkeletonData::Load(skins[static_cast<size_t>(gc->currSkin)]);
  skeleton->Initialize(true);
}

void CharMain::Start() {
  if (anim) anim->Initialize();
  LoadCurrSkin();
  started_ = true;
  if (movePoints.empty()) return;
  movingForward = engine::Random::Range(0, 2) == 1;
  currPoint = engine::Random::Range(0, static_cast<int>(movePoints.size()));
  transform().setPosition(movePoints[static_cast<size_t>(currPoint)]->position());
  NextTarget();
}

void CharMain::OnEnable() {
  // Skips an OnEnable that comes before Start has picked a point.
  if (!started_) return;
  LoadCurrSkin();
  if (movePoints.empty()) return;
  timeIdle = engine::Random::Range(3.0f, 5.0f);
  Play("idle");
  transform().setPosition(movePoints[static_cast<size_t>(currPoint)]->position());
}

void CharMain::NextTarget() {
  const int last = static_cast<int>(movePoints.size()) - 1;
  // With four points, arriving at 3 while moving forward flips the direction and makes 2 the next
  // target. The clamp keeps a single-point path at 0.
  if (currPoint <= 0 && !movingForward) movingForward = true;
  else if (currPoint >= last && movingForward) movingForward = false;
  currPoint = std::clamp(currPoint + (movingForward ? 1 : -1), 0, last);
  timeIdle = engine::Random::Range(3.0f, 5.0f);
  Play("idle");
}

void CharMain::Update() {
  if (movePoints.empty()) return;
  if (timeIdle > 0) {
    timeIdle -= engine::Time::deltaTime();
    return;
  }
  Play("run");
  const Vec3 at = transform().position();
  const Vec3 target = movePoints[static_cast<size_t>(currPoint)]->position();
  // Facing: mirrored when the target lies to the left.
  Vec3 s = transform().localScale();
  // The absolute value comes first, so a scale that is already mirrored is not flipped back on the
  // next frame.
  s.x = std::abs(s.x) * (target.x >= at.x ? 1.0f : -1.0f);
  transform().setLocalScale(s);
  const Vec3 d = target - at;
  const float step = speed * kUnitsPerWorld * engine::Time::deltaTime();
  const float dist = std::sqrt(d.x * d.x + d.y * d.y);
  // Landing exactly on the target avoids overshooting it, and also avoids dividing by a zero
  // distance below.
  if (dist <= step) transform().setPosition(target);
  else transform().setPosition(at + d * (step / dist));
  const Vec3 left = target - transform().position();
  if (left.x * left.x + left.y * left.y < 0.01f) NextTarget();
}
