#pragma once
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

class BodyCollider2D;

// Until 2D physics arrives: a trigger area that notices bodies by distance. At every
// fixed step it tells each body that has come within `radius` of it (a body enabled
// while inside counts as coming in); bodies are told apart by their object's tag.
class TriggerBox2D : public engine::Component {
 public:
  float radius = 0.6f;
  engine::Vec2 offset{};
  std::function<void(BodyCollider2D*)> onEnter;

  void FixedUpdate() override;
  void OnDisable() override { inside_.clear(); }

 private:
  std::vector<engine::Ref<BodyCollider2D>> inside_;
};

// The body of a character as the triggers see it.
class BodyCollider2D : public engine::Component {
 public:
  float radius = 0.3f;
  void OnEnable() override;
  void OnDisable() override;
  static const std::vector<BodyCollider2D*>& All();
};

// Until navigation arrives: a door leaf's obstacle, switched on and off.
class NavObstacle : public engine::Component {
 public:
  bool carving = false;
};
