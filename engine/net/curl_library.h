#pragma once
#include <curl/curl.h>

namespace engine {

// libcurl, opened the first time a transfer needs it. Linked into the executable it
// would load about thirty libraries (TLS, SSH, LDAP, Kerberos...) at every start,
// while most runs never fetch anything.
struct CurlLibrary {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_multi_init) multi_init;
  decltype(&curl_multi_add_handle) multi_add_handle;
  decltype(&curl_multi_remove_handle) multi_remove_handle;
  decltype(&curl_multi_perform) multi_perform;
  decltype(&curl_multi_info_read) multi_info_read;
  decltype(&curl_multi_cleanup) multi_cleanup;
};

// The library, opened and started (curl_global_init) on the first call; null, with the
// reason logged once, when it cannot be opened. The first call belongs on the main
// thread (see HttpGlobalInit).
const CurlLibrary* Curl();

}  // namespace engine
