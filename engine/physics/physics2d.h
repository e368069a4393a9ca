#pragma once
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Collider2D;
class Transform;

// A half-line in world space; the direction is normalised by the queries that take it.
struct Ray {
  Vec3 origin;
  Vec3 direction{0, 0, 1};
  Vec3 GetPoint(float distance) const { return origin + direction.Normalized() * distance; }
};

// The 32 physics layers of GameObject::layer(). Layers 0 "Default", 1 "TransparentFX",
// 2 "Ignore Raycast", 4 "Water" and 5 "UI" are named from the start; the game names
// its own layers once at start-up (project settings: they survive World::Reset).
class LayerMask {
 public:
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;
  static constexpr int kCount = 32;

  // -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  // Empty for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  // Names a layer in [0, 32); false (with a log line) for an out-of-range index.
  static bool SetLayerName(int layer, std::string name);
  // Bit mask of the named layers; unknown names add nothing (and log a warning).
  static int GetMask(std::initializer_list<std::string_view> names);
};

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vec2 point;
  Vec2 normal;
  float distance = 0;
  float fraction = 0;
  explicit operator bool() const { return collider != nullptr; }
  Transform* transform() const;
};

// Queries over the 2D colliders, and the fixed-step simulation behind them.
//
// The world is stepped in FramePhase::FixedStep (after each fixed step's FixedUpdate
// pass), by Time::fixedDeltaTime(). Before each step collider and body poses are taken
// from their transforms; after it the dynamic and kinematic bodies write theirs back
// and trigger contacts are reported. A collider takes its transform's pose when it is
// enabled; moved later, it is seen by the queries from the next step on, or at once
// after SyncTransforms(). Queries hit triggers too, and a ray that starts inside a
// collider hits it at distance 0.
class Physics2D {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static constexpr int kAllLayers = ~0;
  static constexpr int kDefaultRaycastLayers = ~(1 << LayerMask::kIgnoreRaycast);

  // Registers the step with the world. Idempotent; after World::Reset the next call
  // (or the next collider enabled) registers it again on a fresh simulation.
  static void Install();

  // Nearest hit along a 2D segment; an infinite distance is capped at 100000 units.
  static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity,
                              int layerMask = kDefaultRaycastLayers);
  // Nearest collider that a 3D ray crosses, each collider lying in the z plane of its
  // transform (a camera ray through a screen point). Equal depths go to the collider
  // created first.
  static RaycastHit2D GetRayIntersection(const Ray& ray, float distance = kInfinity,
                                         int layerMask = kDefaultRaycastLayers);
  // Colliders overlapping the circle, in creation order, into `results` (cleared
  // first, its storage reused). Returns the count.
  static int OverlapCircle(Vec2 point, float radius, std::vector<Collider2D*>& results,
                           int layerMask = kDefaultRaycastLayers);
  static std::vector<Collider2D*> OverlapCircleAll(Vec2 point, float radius,
                                                   int layerMask = kDefaultRaycastLayers);

  static void SyncTransforms();
};

}  // namespace engine
