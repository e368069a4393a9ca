#pragma once
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

// The match's object templates and its scene, built from the designer data under
// assets/ (maps, items, pools, skeletons, clips).
namespace match_assets {

// Registers every template the match spawns: the maps ("Map_00" ...), the items by
// their kind's name, the effects, boxes, bosses "Zombie_{id}" and the skin skills.
// Safe to call again. False (with error lines) when a required asset is broken.
bool RegisterTemplates();
// RegisterTemplates unless this asset folder's templates are all registered already.
bool EnsureTemplates();

// The addresses of the map templates, in map-index order.
const std::vector<std::string>& MapAddresses();

// The main scene: match controller, pools, sound, camera rig, characters (rivals
// first, the player last) and the in-match screen's clock and countdown.
inline constexpr const char* kMainScene = "Main";
void RegisterMainScene();

// The look of a health bar: a dark back under `bar` and the fill, whose x scale the
// game sets to the health fraction.
void DressHealthBar(engine::GameObject& bar, engine::GameObject& fill);

}  // namespace match_assets
