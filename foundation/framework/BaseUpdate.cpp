#include "foundation/framework/BaseUpdate.h"

#include <algorithm>

void BaseUpdate::OnEnable() {
  if (auto* list = listSource_ ? listSource_() : nullptr) list->push_back(this);
}

void BaseUpdate::OnDisable() {
  // During a scene teardown the controller may already be gone: nothing to leave.
  auto* list = listSource_ ? listSource_() : nullptr;
  if (!list) return;
  // The match loop walks the list by index and reads its count before every call, so
  // erasing here is safe while it runs: the next object moves up and waits a frame.
  auto it = std::find(list->begin(), list->end(), this);
  if (it != list->end()) list->erase(it);
}
