#include "foundation/framework/BaseUpdate.h"

#include <algorithm>

void BaseUpdate::OnEnable() {
  if (list_) list_->push_back(this);
}

void BaseUpdate::OnDisable() {
  // During a scene teardown the controller may already be gone: nothing to leave.
  if (!list_) return;
  // The match loop walks the list by index and reads its count before every call, so
  // erasing here is safe while it runs: the next object moves up and waits a frame.
  auto it = std::find(list_->begin(), list_->end(), this);
  if (it != list_->end()) list_->erase(it);
}
