/*
 * Runs each request on its own easy handle inside its own multi handle. Get sets both up, Poll
 * pumps them and reads the end message, and OnData collects the body while multi_perform runs.
 * Outcomes go through Finish, which records the result and releases the handles, so Poll and
 * Cancel look at done_ before anything else.
 */
#include "engine/net/http.h"

#include <fmt/format.h>

#include "engine/net/curl_library.h"

namespace engine {

bool HttpGlobalInit() { return Curl() != nullptr; }

std::shared_ptr<HttpRequest> HttpRequest::Get(const std::string& url, const HttpOptions& options) {
  std::shared_ptr<HttpRequest> r(new HttpRequest());
  r->maxBody_ = options.maxBodyBytes;
  const CurlLibrary* c = Curl();
  if (!c) {
    r->Finish(false, "the HTTP library is missing");
    return r;
  }
  CURL* easy = c->easy_init();
  CURLM* multi = c->multi_init();
  if (!easy || !multi) {
    if (easy) c->easy_cleanup(easy);
    if (multi) c->multi_cleanup(multi);
    r->Finish(false, "cannot start an HTTP transfer");
    return r;
  }
  r->easy_ = easy;
  r->multi_ = multi;
  c->easy_setopt(easy, CURLOPT_URL, url.c_str());
  // A link from a remote list must not read local files or speak other protocols.
  c->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  c->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  c->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  c->easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  c->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Both limits become whole milliseconds, so 10 seconds is 10000. Anything under a millisecond is
  // cut to 0, which curl takes as its own default and not as an immediate timeout.
  c->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeoutSeconds * 1000));
  c->easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeoutSeconds * 1000));
  c->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpRequest::OnData);
  // A bare pointer that OnData gets back as self. It does not keep the request alive, so the
  // destructor has to release the handles.
  c->easy_setopt(easy, CURLOPT_WRITEDATA, r.get());
  c->easy_setopt(easy, CURLOPT_USERAGENT, "RoomDefence");
  c->multi_add_handle(multi, easy);
  return r;
}

HttpRequest::~HttpRequest() { Release(); }

void HttpRequest::Release() {
  // The handles exist only once the library was opened.
  if (!easy_ && !multi_) return;
  const CurlLibrary* c = Curl();
  // The easy handle must leave the multi handle before either is cleaned up.
  if (multi_ && easy_) c->multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy_));
  if (easy_) c->easy_cleanup(static_cast<CURL*>(easy_));
  if (multi_) c->multi_cleanup(static_cast<CURLM*>(multi_));
  // Nulling both lets the destructor call Release again after Finish without freeing twice.
  easy_ = multi_ = nullptr;
}

size_t HttpRequest::OnData(char* data, size_t size, size_t count, void* self) {
  auto* r = static_cast<HttpRequest*>(self);
  const size_t n = size * count;
  // A body of exactly maxBody_ bytes still passes; with the default limit that is 16777216, and
  // one byte more fails. The flag lets Poll report the size instead of curl's general write error.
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
  Release();
}

bool HttpRequest::Poll() {
  if (done_) return true;
  const CurlLibrary* c = Curl();
  auto* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  if (c->multi_perform(multi, &running) != CURLM_OK) {
    Finish(false, "HTTP transfer failed");
    return true;
  }
  int left = 0;
  while (CURLMsg* msg = c->multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CURLcode code = msg->data.result;
    // Read before Finish, which frees the easy handle.
    c->easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_RESPONSE_CODE, &status_);
    if (code != CURLE_OK) {
      Finish(false, tooLarge_ ? "the response is too large" : c->easy_strerror(code));
    } else if (status_ < 200 || status_ > 299) {
      Finish(false, fmt::format("HTTP/1.1 {}", status_));
    } else {
      Finish(true, "");
    }
    // The loop must not go on: Finish has destroyed the multi handle it reads from.
    return true;
  }
  return false;
}

void HttpRequest::Cancel() {
  if (!done_) Finish(false, "cancelled");
}

}  // namespace engine
