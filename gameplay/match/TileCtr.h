#pragma once
#include "engine/core/math.h"

class Tile;
namespace engine {
class Camera;
}

// Taps on the player's build slots: the layer the slots' colliders sit on and the
// ray cast that finds the slot under a screen point.
namespace tile_taps {

// The "Tile" physics layer, named on first use when the project has not named it.
int TileLayer();
// The "ItemBonus" layer, likewise.
int BonusLayer();
// The object hit nearest along the camera ray through a screen point when it is a
// slot on the "Tile" layer; null otherwise (another collider in front, nothing hit).
Tile* TileUnder(const engine::Camera& cam, engine::Vec3 screenPoint);

}  // namespace tile_taps
