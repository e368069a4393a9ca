/*
 * Fetches one URL with a single-use curl handle, reached through the function table that Curl()
 * returns. The scheme check comes first, then the library and the handle, and each failure returns
 * early with its own error text. During the transfer Append collects the data straight into the
 * result's body.
 */
#include "engine/services/url_fetch.h"

#include "engine/net/curl_library.h"

namespace engine {
namespace {

size_t Append(char* data, size_t size, size_t count, void* out) {
  auto* body = static_cast<std::string*>(out);
  // A config document is small: a server that streams without end is cut off.
  constexpr size_t kMaxBody = 4u << 20;
  // Returning a count other than the one offered makes curl abort with a write error, after which
  // FetchUrl drops the partial body. Exactly 4 MiB still passes.
  if (body->size() + size * count > kMaxBody) return 0;
  body->append(data, size * count);
  return size * count;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

UrlFetchResult FetchUrl(const std::string& url, double timeoutSeconds) {
  UrlFetchResult r;
  if (!StartsWith(url, "file://") && !StartsWith(url, "http://") && !StartsWith(url, "https://")) {
    r.error = "only file://, http:// and https:// URLs are fetched";
    return r;
  }
  const CurlLibrary* c = Curl();
  if (!c) {
    r.error = "the HTTP library is missing";
    return r;
  }
  CURL* curl = c->easy_init();
  if (!curl) {
    r.error = "the HTTP client could not start";
    return r;
  }
  const long timeoutMs = timeoutSeconds > 0 ? static_cast<long>(timeoutSeconds * 1000.0) : 1;
  c->easy_setopt(curl, CURLOPT_URL, url.c_str());
  c->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "file,http,https");
  // Redirects get a narrower list, so a web server cannot send the fetch on to a local file.
  c->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  c->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  c->easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  c->easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  c->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  c->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // safe on worker threads
  c->easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
  c->easy_setopt(curl, CURLOPT_WRITEDATA, &r.body);
  CURLcode code = c->easy_perform(curl);
  if (code != CURLE_OK) {
    r.error = c->easy_strerror(code);
    r.body.clear();
  } else if (StartsWith(url, "file://")) {
    r.ok = true;
  } else {
    // A non-2xx answer keeps its body and status but leaves ok false.
    c->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    r.ok = r.status >= 200 && r.status < 300;
    if (!r.ok) r.error = "the server answered " + std::to_string(r.status);
  }
  c->easy_cleanup(curl);
  return r;
}

}  // namespace engine
