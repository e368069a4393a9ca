#pragma once
#include <vector>

#include "engine/core/object.h"

// Base of every match object with a per-frame step. While enabled it stands in the
// match controller's update list, and the match loop calls UpdateAction once a frame
// while a match is in progress.
class BaseUpdate : public engine::Component {
 public:
  // The update list of the current match controller, or null while there is none. The
  // match layer above fills it in: this folder cannot see the controller.
  using ListSource = std::vector<BaseUpdate*>* (*)();
  static void SetListSource(ListSource source) { listSource_ = source; }

  virtual void UpdateAction() {}
  void OnEnable() override;
  void OnDisable() override;

 private:
  static inline ListSource listSource_ = nullptr;
};
