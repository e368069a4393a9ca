#include "engine/net/http.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <fmt/format.h>

namespace engine {
namespace {

// libcurl is opened when the first transfer starts: with the libraries it brings
// (TLS, LDAP, Kerberos...) it would cost every start of the game a third of its time,
// and most runs download nothing.
struct CurlApi {
  CURLcode (*global_init)(long) = nullptr;
  CURL* (*easy_init)() = nullptr;
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
  void (*easy_cleanup)(CURL*) = nullptr;
  const char* (*easy_strerror)(CURLcode) = nullptr;
  CURLM* (*multi_init)() = nullptr;
  CURLMcode (*multi_add_handle)(CURLM*, CURL*) = nullptr;
  CURLMcode (*multi_remove_handle)(CURLM*, CURL*) = nullptr;
  CURLMcode (*multi_cleanup)(CURLM*) = nullptr;
  CURLMcode (*multi_perform)(CURLM*, int*) = nullptr;
  CURLMsg* (*multi_info_read)(CURLM*, int*) = nullptr;
  bool loaded = false;
};

template <typename F>
bool Bind(void* lib, F& fn, const char* name) {
  fn = reinterpret_cast<F>(dlsym(lib, name));
  return fn != nullptr;
}

const CurlApi& Curl() {
  static const CurlApi api = [] {
    CurlApi a;
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);  // its ABI's name since 7.16
    if (!lib) return a;
    a.loaded = Bind(lib, a.global_init, "curl_global_init") && Bind(lib, a.easy_init, "curl_easy_init") &&
               Bind(lib, a.easy_setopt, "curl_easy_setopt") && Bind(lib, a.easy_getinfo, "curl_easy_getinfo") &&
               Bind(lib, a.easy_cleanup, "curl_easy_cleanup") && Bind(lib, a.easy_strerror, "curl_easy_strerror") &&
               Bind(lib, a.multi_init, "curl_multi_init") && Bind(lib, a.multi_add_handle, "curl_multi_add_handle") &&
               Bind(lib, a.multi_remove_handle, "curl_multi_remove_handle") &&
               Bind(lib, a.multi_cleanup, "curl_multi_cleanup") && Bind(lib, a.multi_perform, "curl_multi_perform") &&
               Bind(lib, a.multi_info_read, "curl_multi_info_read") &&
               a.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return a;
  }();
  return api;
}

}  // namespace

std::shared_ptr<HttpRequest> HttpRequest::Get(const std::string& url, const HttpOptions& options) {
  const CurlApi& curl = Curl();
  std::shared_ptr<HttpRequest> r(new HttpRequest());
  r->maxBody_ = options.maxBodyBytes;
  if (!curl.loaded) {
    r->Finish(false, "cannot start an HTTP transfer: libcurl could not be loaded");
    return r;
  }
  CURL* easy = curl.easy_init();
  CURLM* multi = curl.multi_init();
  if (!easy || !multi) {
    if (easy) curl.easy_cleanup(easy);
    if (multi) curl.multi_cleanup(multi);
    r->Finish(false, "cannot start an HTTP transfer");
    return r;
  }
  r->easy_ = easy;
  r->multi_ = multi;
  curl.easy_setopt(easy, CURLOPT_URL, url.c_str());
  // A link from a remote list must not read local files or speak other protocols.
  curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl.easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeoutSeconds * 1000));
  curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeoutSeconds * 1000));
  curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpRequest::OnData);
  curl.easy_setopt(easy, CURLOPT_WRITEDATA, r.get());
  curl.easy_setopt(easy, CURLOPT_USERAGENT, "RoomDefence");
  curl.multi_add_handle(multi, easy);
  return r;
}

HttpRequest::~HttpRequest() {
  if (multi_ && easy_) Curl().multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy_));
  if (easy_) Curl().easy_cleanup(static_cast<CURL*>(easy_));
  if (multi_) Curl().multi_cleanup(static_cast<CURLM*>(multi_));
}

size_t HttpRequest::OnData(char* data, size_t size, size_t count, void* self) {
  auto* r = static_cast<HttpRequest*>(self);
  const size_t n = size * count;
  if (r->body_.size() + n > r->maxBody_) {
    r->tooLarge_ = true;
    return 0;  // aborts the transfer
  }
  r->body_.append(data, n);
  return n;
}

void HttpRequest::Finish(bool ok, std::string error) {
  done_ = true;
  succeeded_ = ok;
  error_ = std::move(error);
  if (!ok) body_.clear();
  if (multi_ && easy_) Curl().multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy_));
  if (easy_) Curl().easy_cleanup(static_cast<CURL*>(easy_));
  if (multi_) Curl().multi_cleanup(static_cast<CURLM*>(multi_));
  easy_ = multi_ = nullptr;
}

bool HttpRequest::Poll() {
  if (done_) return true;
  auto* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  if (Curl().multi_perform(multi, &running) != CURLM_OK) {
    Finish(false, "HTTP transfer failed");
    return true;
  }
  int left = 0;
  while (CURLMsg* msg = Curl().multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CURLcode code = msg->data.result;
    Curl().easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_RESPONSE_CODE, &status_);
    if (code != CURLE_OK) {
      Finish(false, tooLarge_ ? "the response is too large" : Curl().easy_strerror(code));
    } else if (status_ < 200 || status_ > 299) {
      Finish(false, fmt::format("HTTP/1.1 {}", status_));
    } else {
      Finish(true, "");
    }
    return true;
  }
  return false;
}

void HttpRequest::Cancel() {
  if (!done_) Finish(false, "cancelled");
}

}  // namespace engine
