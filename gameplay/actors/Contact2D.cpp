#include "gameplay/actors/Contact2D.h"

#include <algorithm>

namespace {
std::vector<BodyCollider2D*>& Bodies() {
  static std::vector<BodyCollider2D*> list;
  return list;
}
}  // namespace

const std::vector<BodyCollider2D*>& BodyCollider2D::All() { return Bodies(); }
void BodyCollider2D::OnEnable() { Bodies().push_back(this); }
void BodyCollider2D::OnDisable() { std::erase(Bodies(), this); }

void TriggerBox2D::FixedUpdate() {
  engine::Vec3 c = transform().position() + engine::Vec3(offset);
  std::erase_if(inside_, [&](const engine::Ref<BodyCollider2D>& r) {
    BodyCollider2D* b = r.get();
    if (!b || !b->isActiveAndEnabled()) return true;
    return engine::Vec2::Distance(b->transform().position().xy(), c.xy()) > radius + b->radius;
  });
  // By index, the size read each time: an enter handler may enable or disable bodies.
  const auto& bodies = Bodies();
  for (size_t i = 0; i < bodies.size(); ++i) {
    if (!isActiveAndEnabled()) return;
    BodyCollider2D* b = bodies[i];
    if (b->gameObject() == gameObject()) continue;
    if (engine::Vec2::Distance(b->transform().position().xy(), c.xy()) > radius + b->radius) continue;
    bool known = std::any_of(inside_.begin(), inside_.end(), [&](const engine::Ref<BodyCollider2D>& r) { return r.get() == b; });
    if (known) continue;
    inside_.emplace_back(b);
    if (onEnter) onEnter(b);
  }
}
