#pragma once
#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

// The class name of T without namespaces ("MainScreen"): the name a screen or popup
// template has in its resource folder.
template <typename T>
std::string TypeName() {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                           std::free);
  std::string name = status == 0 && d ? d.get() : typeid(T).name();
  size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

// A named object template whose root carries a component of a known class (a screen or
// a popup), so that a manager can pick the template for a type, or a base of it,
// without building it first.
template <typename Base>
struct Prefab {
  std::string templateName;
  std::function<void()> probe;  // throws a pointer of the template's class

  template <typename C>
  static Prefab Of(std::string name) {
    static_assert(std::is_base_of_v<Base, C>, "the template's class must derive from the manager's base");
    return Prefab{std::move(name), [] { throw static_cast<C*>(nullptr); }};
  }

  // Whether the template's class is T or derives from T (a pointer of the class is
  // caught as a pointer to T exactly then).
  template <typename T>
  bool Is() const {
    if (!probe) return false;
    try {
      probe();
    } catch (T*) {
      return true;
    } catch (...) {
    }
    return false;
  }
};
