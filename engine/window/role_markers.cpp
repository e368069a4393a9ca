/*
 * Outlines skeletons that sit under role-tagged objects, each in its role's colour.
 * RegisterRoleMarkers gives the producer callback a shared RoleMarkers, so the role list and the
 * scratch buffer live as long as the callback does. Each run then walks the world down from its
 * roots.
 */
#include "engine/window/role_markers.h"

#include <cmath>

#include "engine/anim/skeleton.h"
#include "engine/core/world.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/scene_producers.h"

namespace engine::window {
namespace {

struct RoleMarkers {
  std::vector<RoleColor> roles;
  std::vector<SkeletonAnimation*> found;  // reused: a frame allocates nothing once grown

  const RoleColor* RoleOf(const GameObject& go) const {
    // When two roles share a tag, the earlier one wins.
    for (const RoleColor& r : roles)
      if (go.CompareTag(r.tag)) return &r;
    return nullptr;
  }

  // Tags are compared on the way down; components are looked at only under a role.
  void Visit(const GameObject& go, gfx::DrawList& list) {
    if (!go.activeInHierarchy()) return;
    if (const RoleColor* role = RoleOf(go)) {
      found.clear();
      go.GetComponentsInChildren<SkeletonAnimation>(found);
      for (SkeletonAnimation* a : found) {
        if (!a->enabled()) continue;
        const Transform& t = a->transform();
        const Vec3 s = t.lossyScale();
        // A mirrored object has a negative scale; the absolute value keeps the size positive, so
        // (-2, 1) gives double width.
        const Vec2 size{gfx::kSkeletonWidth * std::fabs(s.x), gfx::kSkeletonHeight * std::fabs(s.y)};
        list.RectOutline(gfx::Space::World, t.position().xy(), size, role->color, {0, kRoleFrameOrder},
                         kRoleFrameThickness, t.rotation());
      }
      // The search above covered the whole subtree, so going deeper would frame skeletons under a
      // nested role twice.
      return;
    }
    for (int i = 0; i < go.childCount(); ++i) Visit(*go.child(i), list);
  }
};

}  // namespace

int RegisterRoleMarkers(std::vector<RoleColor> roles) {
  if (roles.empty()) return -1;
  auto markers = std::make_shared<RoleMarkers>();
  markers->roles = std::move(roles);
  return gfx::RegisterProducer([markers](gfx::DrawList& list) {
    World::Get().ForEachRoot([&](GameObject* root) {
      markers->Visit(*root, list);
      return true;
    });
  });
}

}  // namespace engine::window
