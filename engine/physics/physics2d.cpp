/*
 * Keeps the table of layer names and passes physics queries on to the single PhysicsWorld. Name
 * lookup, renaming and mask building share one table, so a name given by SetLayerName counts from
 * the next lookup on. Layers outside 0 to kCount - 1 are refused.
 */
#include "engine/physics/physics2d.h"

#include <array>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

// Filled on the first call. Slots without a name, such as 3, hold an empty string.
std::array<std::string, LayerMask::kCount>& LayerNames() {
  static std::array<std::string, LayerMask::kCount> names = [] {
    std::array<std::string, LayerMask::kCount> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Without this check an empty name would match the first unnamed slot.
  if (name.empty()) return -1;
  const auto& names = LayerNames();
  // When two layers share a name, the lowest number is returned.
  for (int i = 0; i < kCount; ++i)
    if (names[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kCount) return {};
  return LayerNames()[static_cast<size_t>(layer)];
}

bool LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= kCount) {
    Log::Error("LayerMask: layer {} is out of range [0, {}); '{}' is not named", layer, kCount, name);
    return false;
  }
  LayerNames()[static_cast<size_t>(layer)] = std::move(name);
  return true;
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  unsigned mask = 0;
  for (auto n : names) {
    int layer = NameToLayer(n);
    // An unknown name adds no bit, so a list of only unknown names gives mask 0.
    if (layer < 0) {
      Log::Warning("LayerMask: no layer is named '{}'", n);
      continue;
    }
    // With the initial names, "Water" (4) and "UI" (5) give 16 + 32 = 48. The shift is unsigned so
    // that a top bit does not overflow a signed int.
    mask |= 1u << layer;
  }
  return static_cast<int>(mask);
}

// A result without a collider yields null, so callers must test it before use.
Transform* RaycastHit2D::transform() const { return collider ? &collider->transform() : nullptr; }

void Physics2D::Install() { PhysicsWorld::Get().Install(); }

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
  return PhysicsWorld::Get().Raycast(origin, direction, distance, layerMask);
}

RaycastHit2D Physics2D::GetRayIntersection(const Ray& ray, float distance, int layerMask) {
  return PhysicsWorld::Get().RayIntersection(ray, distance, layerMask);
}

int Physics2D::OverlapCircle(Vec2 point, float radius, std::vector<Collider2D*>& results, int layerMask) {
  return PhysicsWorld::Get().OverlapCircle(point, radius, results, layerMask);
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 point, float radius, int layerMask) {
  std::vector<Collider2D*> out;
  OverlapCircle(point, radius, out, layerMask);
  return out;
}

void Physics2D::SyncTransforms() { PhysicsWorld::Get().SyncTransforms(); }

}  // namespace engine
