#pragma once
#include "engine/core/object.h"

// Until navigation arrives: a door leaf's obstacle, switched on and off.
class NavObstacle : public engine::Component {
 public:
  bool carving = false;
};
