#pragma once
// Ids for the classes of components, and which of them a query type covers: the
// world's index of live components is kept per class and read per query type.
#include <cstddef>
#include <vector>

namespace engine::component_types {

using Thrower = void (*)();

// Registers a class by a function that throws a null pointer of it; returns its id.
int Register(Thrower thrower);
int Count();
Thrower ThrowerOf(int id);

template <typename T>
[[noreturn]] void ThrowPointer() {
  throw static_cast<T*>(nullptr);
}

template <typename T>
int IdOf() {
  static const int id = Register(&ThrowPointer<T>);
  return id;
}

// A handler of Q* catches a thrown T* exactly when Q is a public unambiguous base of
// T (or T itself), the test dynamic_cast makes, without needing an instance.
template <typename Q>
bool Covers(Thrower thrower) {
  try {
    thrower();
  } catch (Q*) {
    return true;
  } catch (...) {
    return false;
  }
  return false;
}

// Whether a component of class `id` is a Q (what dynamic_cast would say), found once
// per class: a search by type then costs a table read per component, not a cast.
template <typename Q>
bool IsA(int id) {
  static std::vector<signed char> known;  // 0 not yet asked, 1 yes, -1 no
  auto at = static_cast<std::size_t>(id);
  if (at >= known.size()) known.resize(static_cast<std::size_t>(Count()), 0);
  signed char& k = known[at];
  if (k == 0) k = Covers<Q>(ThrowerOf(id)) ? 1 : -1;
  return k > 0;
}

// The ids of the classes that are Q or derive from it, found once per class.
template <typename Q>
const std::vector<int>& Matching() {
  static std::vector<int> ids;
  static int seen = 0;
  for (int n = Count(); seen < n; ++seen)
    if (Covers<Q>(ThrowerOf(seen))) ids.push_back(seen);
  return ids;
}

}  // namespace engine::component_types
