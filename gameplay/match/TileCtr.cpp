#include "gameplay/match/TileCtr.h"

#include <utility>

#include "engine/camera/camera.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "gameplay/actors/CameraController.h"
#include "gameplay/building/Tile.h"
#include "gameplay/match/GameController.h"
#include "gameplay/match/MatchHud.h"

namespace tile_taps {

constexpr float kTapSeconds = 0.3f;

namespace {

constexpr float kRayLength = 500;

int NamedLayer(const char* name, int preferred) {
  int l = engine::LayerMask::NameToLayer(name);
  if (l >= 0) return l;
  for (int i = preferred; i < engine::LayerMask::kCount; ++i) {
    if (engine::LayerMask::LayerToName(i).empty()) {
      engine::LayerMask::SetLayerName(i, name);
      return i;
    }
  }
  engine::Log::Error("tiles: no free physics layer for \"{}\"", name);
  return -1;
}

}  // namespace

int TileLayer() { return NamedLayer("Tile", 8); }
int BonusLayer() { return NamedLayer("ItemBonus", 9); }

Tile* TileUnder(const engine::Camera& cam, engine::Vec3 screenPoint) {
  engine::Vec3 world = cam.ScreenToWorldPoint(screenPoint);
  const float camZ = cam.transform().position().z;
  engine::Ray ray{{world.x, world.y, camZ}, {0, 0, camZ <= 0 ? 1.0f : -1.0f}};
  // A tap that hits the flying box is the box's, even where it flies level with the
  // slots (the nearest-hit tie would go to the slot, made first).
  if (const int bonus = BonusLayer(); bonus >= 0 && engine::Physics2D::GetRayIntersection(ray, kRayLength, 1 << bonus))
    return nullptr;
  // Nearest collider of any layer: something else in front of a slot takes the tap.
  engine::RaycastHit2D hit = engine::Physics2D::GetRayIntersection(ray, kRayLength, engine::Physics2D::kAllLayers);
  if (!hit) return nullptr;
  engine::GameObject* go = hit.collider->gameObject();
  if (go->layer() != TileLayer()) return nullptr;
  return go->GetComponent<Tile>();
}

}  // namespace tile_taps

bool GameController::IsPointerOverUI() const { return engine::Input::IsPointerOverUI(); }

void GameController::TileCtr() {
  timeRequireShowPopup += engine::Time::deltaTime();
  if (engine::Input::GetMouseButtonDown(0) && !isShowPopup) {
    timeRequireShowPopup = 0;
    if (IsPointerOverUI()) return;
    engine::Camera* cam = cameraCtr && cameraCtr->mainCam ? cameraCtr->mainCam : engine::Camera::main();
    if (!cam || currentTileSelect) return;
    Tile* tile = tile_taps::TileUnder(*cam, engine::Input::mousePosition());
    if (tile && tile->isMyHouse) currentTileSelect_ = tile;
    tapSelected_ = currentTileSelect != nullptr;
    return;
  }
  if (!engine::Input::GetMouseButtonUp(0) || !currentTileSelect) return;
  const bool selectedByThisTap = std::exchange(tapSelected_, false);
  if (!isWorking) {
    // Out of bed nothing can be built: the hint says so, and the slot is let go so
    // the next tap is not swallowed by a stale selection.
    MatchHud::Get().ShowNotiTxt();
    SetNullCurrSelect();
  } else if (isShowPopup && selectedByThisTap) {
    // This release opened the bonus chest over the tile: the tap was the chest's.
    SetNullCurrSelect();
  } else if (timeRequireShowPopup < tile_taps::kTapSeconds) {
    currentTileSelect->ShowOption();
  } else if (!isShowPopup) {
    SetNullCurrSelect();
  }
}
