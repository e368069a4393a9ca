/*
 * Converts between screen pixels and world units for an orthographic view, and keeps the list of
 * enabled cameras from which main() picks. Both conversions pass through a -1 to 1 range scaled by
 * HalfExtents(). OnEnable and OnDisable maintain the list, so its order is the order of enabling.
 */
#include "engine/camera/camera.h"

#include <vector>

#include "engine/core/world.h"

namespace engine {
namespace {
std::vector<Ref<Camera>>& Enabled() {
  static std::vector<Ref<Camera>> list;
  return list;
}
}  // namespace

Vec2 Camera::HalfExtents() const { return {orthographicSize * aspect(), orthographicSize}; }

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  Vec2 half = HalfExtents();
  Vec3 c = transform().position();
  float w = pixelWidth > 0 ? static_cast<float>(pixelWidth) : 1.0f;
  float h = pixelHeight > 0 ? static_cast<float>(pixelHeight) : 1.0f;
  // With the default size and pixels and the camera at the origin, half is (2.8125, 5), so screen
  // (1080, 960) gives world (2.8125, 0).
  return {c.x + (screen.x / w * 2 - 1) * half.x, c.y + (screen.y / h * 2 - 1) * half.y, 0};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec2 half = HalfExtents();
  Vec3 c = transform().position();
  // A zero extent maps to the middle of the screen instead of dividing by zero.
  auto safe = [](float v, float k) { return k != 0 ? v / k : 0.0f; };
  return {(safe(world.x - c.x, half.x) + 1) * 0.5f * pixelWidth, (safe(world.y - c.y, half.y) + 1) * 0.5f * pixelHeight,
          0};
}

bool Camera::Sees(Vec3 world) const {
  Vec2 half = HalfExtents();
  Vec3 c = transform().position();
  return std::fabs(world.x - c.x) <= half.x && std::fabs(world.y - c.y) <= half.y;
}

void Camera::OnEnable() { Enabled().emplace_back(this); }

void Camera::OnDisable() {
  auto& l = Enabled();
  for (auto it = l.begin(); it != l.end(); ++it) {
    if (it->get() == this) {
      l.erase(it);
      break;
    }
  }
}

Camera* Camera::main() {
  auto& l = Enabled();
  // Dead references go first, since the loop below dereferences what remains.
  std::erase_if(l, [](const Ref<Camera>& r) { return !r; });
  for (auto& r : l)
    if (r->gameObject()->CompareTag("MainCamera")) return r.get();
  return l.empty() ? nullptr : l.front().get();
}

}  // namespace engine
