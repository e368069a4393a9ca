/*
 * Opens a system library once, at construction, and looks up symbols through the kept handle,
 * logging failures together with the feature that goes without.
 */
#include "engine/services/system_library.h"

#include <dlfcn.h>

#include "engine/core/log.h"

namespace engine {

SystemLibrary::SystemLibrary(const char* soname, const char* feature) : soname_(soname), feature_(feature) {
  handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    Log::Error("cannot open {}: {}; {}", soname_, why ? why : "unknown reason", feature_);
  }
}

void* SystemLibrary::Find(const char* name) {
  // The failed open was already logged, so this adds no message.
  if (!handle_) return nullptr;
  void* f = dlsym(handle_, name);
  if (!f) Log::Error("{} has no {}; {}", soname_, name, feature_);
  return f;
}

}  // namespace engine
