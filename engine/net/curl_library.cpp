#include "engine/net/curl_library.h"

#include <dlfcn.h>

#include <mutex>

#include "engine/core/log.h"

namespace engine {
namespace {

template <typename F>
bool Resolve(void* lib, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(lib, name));
  if (!out) Log::Error("http: {} has no {}", GAME_CURL_SONAME, name);
  return out != nullptr;
}

bool Open(CurlLibrary& c) {
  // Never closed: the TLS library under it keeps process-wide state.
  void* lib = dlopen(GAME_CURL_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    Log::Error("http: cannot open {}: {}; nothing is fetched", GAME_CURL_SONAME, why ? why : "unknown reason");
    return false;
  }
  bool ok = Resolve(lib, "curl_global_init", c.global_init) && Resolve(lib, "curl_easy_init", c.easy_init) &&
            Resolve(lib, "curl_easy_setopt", c.easy_setopt) && Resolve(lib, "curl_easy_perform", c.easy_perform) &&
            Resolve(lib, "curl_easy_getinfo", c.easy_getinfo) && Resolve(lib, "curl_easy_cleanup", c.easy_cleanup) &&
            Resolve(lib, "curl_easy_strerror", c.easy_strerror) && Resolve(lib, "curl_multi_init", c.multi_init) &&
            Resolve(lib, "curl_multi_add_handle", c.multi_add_handle) &&
            Resolve(lib, "curl_multi_remove_handle", c.multi_remove_handle) &&
            Resolve(lib, "curl_multi_perform", c.multi_perform) &&
            Resolve(lib, "curl_multi_info_read", c.multi_info_read) &&
            Resolve(lib, "curl_multi_cleanup", c.multi_cleanup);
  if (!ok) return false;
  if (CURLcode code = c.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
    Log::Error("http: libcurl did not start (code {}); nothing is fetched", static_cast<int>(code));
    return false;
  }
  return true;
}

}  // namespace

const CurlLibrary* Curl() {
  static CurlLibrary library;
  static bool opened = false;
  static std::once_flag once;
  std::call_once(once, [] { opened = Open(library); });
  return opened ? &library : nullptr;
}

}  // namespace engine
