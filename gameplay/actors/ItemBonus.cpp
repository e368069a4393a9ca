/*
 * Runs a bonus box that drifts between random points around the camera until it is tapped or its
 * time is up. UpdateAction counts down the life, moves the box, then follows the pointer: a press
 * arms checkShow, and only a release on the box after an armed press opens the chest. Both endings
 * go through Leave, which hands the box to the pool. Since the object can be used again, OnEnable
 * resets its aim, timer and tap state.
 */
#include "gameplay/actors/ItemBonus.h"
#include "meta/quests/QuestManager.h"

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "foundation/data/AudioManager.h"
#include "foundation/framework/pool/PoolManager.h"
#include "gameplay/actors/CameraController.h"
#include "gameplay/match/GameController.h"
#include "gameplay/match/MatchRecords.h"
#include "gameplay/match/TileCtr.h"
#include "gameplay/match/MatchHud.h"

namespace {

engine::Camera* MatchCamera(const GameController* gc) {
  if (gc && gc->cameraCtr && gc->cameraCtr->mainCam) return gc->cameraCtr->mainCam;
  return engine::Camera::main();
}

}  // namespace

void ItemBonus::Awake() {
  BaseUpdate::Awake();
  auto* gc = GameController::Instance();
  target = gc && gc->cameraCtr ? &gc->cameraCtr->transform() : nullptr;
  if (handTut) handTut->SetActive(records::GetInt("check_done_tut") == 0);
  timeDespawn = kLifeSeconds;
}

void ItemBonus::OnEnable() {
  BaseUpdate::OnEnable();
  // Tried again here because the camera rig may not have been there when Awake looked.
  if (!target)
    if (auto* gc = GameController::Instance(); gc && gc->cameraCtr) target = &gc->cameraCtr->transform();
  // The camera is never turned, so its up and right are the world's.
  engine::Vec3 cam = target ? target->position() : transform().position();
  // The first aim is fixed relative to the camera: with the rig at (-20, 50) it is (-18.5, 42.8).
  posTarget = cam + engine::Vec3{1.5f, -7.2f, 0};
  checkShow = false;
  timeDespawn = kLifeSeconds;
}

void ItemBonus::Leave() {
  if (auto* items = PoolOf(PoolName::ItemsPool)) items->Despawn(&transform());
  if (auto* gc = GameController::Instance()) gc->ForgetItemBonus(gameObject());
}

bool ItemBonus::HitUnder(engine::Vec3 screenPoint) const {
  const int layer = tile_taps::BonusLayer();
  engine::Camera* cam = MatchCamera(GameController::Instance());
  if (!cam || layer < 0) return false;
  // Only x and y of this point are used. The ray starts at the camera's own depth and runs along z
  // towards zero, so a camera at a negative z looks along +z.
  engine::Vec3 world = cam->ScreenToWorldPoint(screenPoint);
  const float camZ = cam->transform().position().z;
  engine::Ray ray{{world.x, world.y, camZ}, {0, 0, camZ <= 0 ? 1.0f : -1.0f}};
  engine::RaycastHit2D hit = engine::Physics2D::GetRayIntersection(ray, kRayLength, 1 << layer);
  return hit && hit.collider->gameObject()->layer() == layer;
}

void ItemBonus::UpdateAction() {
  timeDespawn -= engine::Time::deltaTime();
  if (timeDespawn <= 0) {
    Leave();
    // Parked in the pool: a tap in this frame must not open the chest of a gone box.
    checkShow = false;
    return;
  }

  engine::Vec3 pos = transform().position();
  engine::Vec3 d = posTarget - pos;
  float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  float step = kSpeed * engine::Time::deltaTime();
  // A step longer than the rest of the way lands exactly on the aim, and a distance of zero is
  // skipped because it would be divided by.
  if (dist > 0) transform().setPosition(step >= dist ? posTarget : pos + d * (step / dist));

  d = posTarget - transform().position();
  // Both sides are squared, which spares a root: nearer than 0.5 counts as arrived. The next aim
  // is drawn around the camera's present position, so the box drifts along with a moving view.
  if (d.x * d.x + d.y * d.y + d.z * d.z < kArrive * kArrive) {
    engine::Vec3 cam = target ? target->position() : transform().position();
    posTarget = {engine::Random::Range(cam.x - kHalfWidth, cam.x + kHalfWidth),
                 engine::Random::Range(cam.y - kHalfHeight, cam.y + kHalfHeight), 0};
  }

  auto* gc = GameController::Instance();
  if (engine::Input::GetMouseButtonDown(0))
    // A press that begins behind a popup never counts, even if the popup closes first.
    checkShow = gc && gc->gameState == GameEnum::GameState::InGame && !gc->isShowPopup;

  if (!engine::Input::GetMouseButtonUp(0)) return;
  // The release is tested for UI separately, as a finger can go down on the field and come up on a
  // button.
  const bool counted = checkShow && !(gc && gc->IsPointerOverUI());
  // Each press is good for one release, whether it hits or not.
  checkShow = false;
  if (!counted || !HitUnder(engine::Input::mousePosition())) return;
  AudioManager::Play("ui_player_pop_in");
  if (handTut) handTut->SetActive(false);
  MatchHud::Get().ShowReceivePopup();
  QuestManager::OnChestOpened();
  // Comes last, once the popup and the quest count are done, because it gives this object back to
  // the pool.
  Leave();
}
