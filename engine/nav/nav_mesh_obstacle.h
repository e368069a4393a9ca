#pragma once
#include <cstdint>

#include "engine/core/object.h"

namespace engine {

// A box carved out of the navigation mesh while enabled (a door leaf). It follows its
// transform (position, z rotation, scale): it is carved again once it has moved more
// than 0.1 units or turned more than 1 degree. The cut is widened by the mesh's agent
// radius, so that agents' centres stay clear of the box itself.
class NavMeshObstacle : public Component {
 public:
  Vec2 size() const { return size_; }
  void setSize(Vec2 size);
  Vec2 center() const { return center_; }
  void setCenter(Vec2 center);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavSystem;
  Vec2 size_{1, 1};
  Vec2 center_{};
  bool registered_ = false;
  bool dirty_ = false;
  bool failed_ = false;
  uint32_t ref_ = 0;  // the carved box, 0 while none
  Vec2 carvedCenter_{};
  Vec2 carvedHalf_{};
  float carvedRotation_ = 0;
  uint32_t seenVersion_ = 0;  // of its transform when its pose was last looked at
  bool seen_ = false;
};

}  // namespace engine
