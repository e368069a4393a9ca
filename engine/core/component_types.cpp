#include "engine/core/component_types.h"

#include <cstddef>

namespace engine::component_types {

namespace {
std::vector<Thrower>& Throwers() {
  static auto* v = new std::vector<Thrower>();  // ids stay valid for the whole process
  return *v;
}
}  // namespace

int Register(Thrower thrower) {
  Throwers().push_back(thrower);
  return static_cast<int>(Throwers().size()) - 1;
}
int Count() { return static_cast<int>(Throwers().size()); }
Thrower ThrowerOf(int id) { return Throwers()[static_cast<size_t>(id)]; }

}  // namespace engine::component_types
