#include "engine/render/trail_renderer.h"

#include "engine/core/time.h"

namespace engine {

void TrailRenderer::LateUpdate() {
  const float now = Time::time();
  const Vec3 p = transform().position();
  // Points beyond their life go first; the list stays short, so this is a small erase.
  size_t old = 0;
  while (old < points_.size() && now - points_[old].time > time) ++old;
  if (old) points_.erase(points_.begin(), points_.begin() + static_cast<long>(old));
  if (points_.empty() || points_.back().position.x != p.x || points_.back().position.y != p.y)
    points_.push_back({p, now});
}

}  // namespace engine
