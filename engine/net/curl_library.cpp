/*
 * Loads libcurl at run time and fills a table of its functions, which callers use in place of
 * linked symbols. Curl() runs Open once under a once_flag, and Open resolves the functions before
 * it starts the library. The outcome is remembered, so a failed open is not tried again.
 */
#include "engine/net/curl_library.h"

#include <mutex>

#include "engine/core/log.h"
#include "engine/services/system_library.h"

namespace engine {
namespace {

bool Open(CurlLibrary& c) {
  static SystemLibrary lib(GAME_CURL_SONAME, "nothing is fetched");
  // The chain stops at the first symbol that fails. A field added to CurlLibrary needs its own
  // Resolve here, or it stays null in the static table.
  bool ok = lib.ok() && lib.Resolve("curl_global_init", c.global_init) && lib.Resolve("curl_easy_init", c.easy_init) &&
            lib.Resolve("curl_easy_setopt", c.easy_setopt) && lib.Resolve("curl_easy_perform", c.easy_perform) &&
            lib.Resolve("curl_easy_getinfo", c.easy_getinfo) && lib.Resolve("curl_easy_cleanup", c.easy_cleanup) &&
            lib.Resolve("curl_easy_strerror", c.easy_strerror) && lib.Resolve("curl_multi_init", c.multi_init) &&
            lib.Resolve("curl_multi_add_handle", c.multi_add_handle) &&
            lib.Resolve("curl_multi_remove_handle", c.multi_remove_handle) &&
            lib.Resolve("curl_multi_perform", c.multi_perform) &&
            lib.Resolve("curl_multi_info_read", c.multi_info_read) &&
            lib.Resolve("curl_multi_cleanup", c.multi_cleanup);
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
