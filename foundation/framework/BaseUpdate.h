#pragma once
#include "engine/core/object.h"

// Base of every match object with a per-frame step. While enabled it stands in the
// match controller's update list, and the match loop calls UpdateAction once a frame
// while a match is in progress.
class BaseUpdate : public engine::Component {
 public:
  virtual void UpdateAction() {}
  void OnEnable() override;
  void OnDisable() override;
};
