#pragma once
#include <memory>
#include <string>

namespace engine {

struct HttpOptions {
  // A server that does not accept in this time, or a transfer that has not ended in the
  // total time, ends the request as failed.
  double connectTimeoutSeconds = 10;
  double totalTimeoutSeconds = 30;
  // A longer body fails the request (a picture or a text, never a large file).
  size_t maxBodyBytes = 16u << 20;
};

// Opens and starts libcurl (and the TLS library under it) once; false when it cannot be
// opened. Its first call belongs on the main thread: the TLS library ties start-up state
// to the thread that starts it, and a worker that ends takes that state with it
// unreleased. Nothing calls it before a transfer is asked for: a run that fetches
// nothing never loads the library.
bool HttpGlobalInit();

// One HTTP(S) GET over libcurl, advanced without blocking by Poll() (once per frame from
// a task). Only http and https are spoken, redirects included; a status outside 2xx is a
// failure, so error pages are never taken for content.
class HttpRequest {
 public:
  static std::shared_ptr<HttpRequest> Get(const std::string& url, const HttpOptions& options = {});
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // Moves the transfer on; true once it has ended (then the results below are final).
  bool Poll();
  bool done() const { return done_; }
  bool succeeded() const { return succeeded_; }
  long statusCode() const { return status_; }
  const std::string& body() const { return body_; }
  // Why it failed: curl's reason or "HTTP/1.1 404"; empty on success.
  const std::string& error() const { return error_; }

  // Ends the transfer at once, as failed ("cancelled").
  void Cancel();

 private:
  HttpRequest() = default;
  static size_t OnData(char* data, size_t size, size_t count, void* self);
  void Finish(bool ok, std::string error);
  void Release();

  void* easy_ = nullptr;
  void* multi_ = nullptr;
  std::string body_;
  std::string error_;
  size_t maxBody_ = 0;
  bool tooLarge_ = false;
  long status_ = 0;
  bool done_ = false;
  bool succeeded_ = false;
};

}  // namespace engine
