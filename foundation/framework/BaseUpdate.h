#pragma once
#include <vector>

#include "engine/core/object.h"

// Base of every match object with a per-frame step. While enabled it stands in the
// match controller's update list, and the match loop calls UpdateAction once a frame
// while a match is in progress.
class BaseUpdate : public engine::Component {
 public:
  // The match controller registers its update list while it is awake; with none
  // registered an object has nothing to join or leave.
  static void RegisterList(std::vector<BaseUpdate*>* list) { list_ = list; }
  // Only the list registered drops out: a later controller's stays.
  static void UnregisterList(const std::vector<BaseUpdate*>* list) {
    if (list_ == list) list_ = nullptr;
  }

  virtual void UpdateAction() {}
  void OnEnable() override;
  void OnDisable() override;

 private:
  static inline std::vector<BaseUpdate*>* list_ = nullptr;
};
