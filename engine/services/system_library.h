#pragma once
#include <string>

namespace engine {

// A shared library of the system opened by name when a feature first needs it, instead
// of linked: what every start would load only because one rare path calls into it.
// Never closed. Resolve fills a function pointer of the library's own declared type.
class SystemLibrary {
 public:
  // Opens `soname` (e.g. "libcurl.so.4"); on failure ok() is false and the reason is
  // logged, naming `feature` (what goes without it).
  SystemLibrary(const char* soname, const char* feature);
  bool ok() const { return handle_ != nullptr; }

  // False (and logged) when the symbol is missing.
  template <typename F>
  bool Resolve(const char* name, F& out) {
    out = reinterpret_cast<F>(Find(name));
    return out != nullptr;
  }

 private:
  void* Find(const char* name);
  void* handle_ = nullptr;
  std::string soname_;
  std::string feature_;
};

}  // namespace engine
