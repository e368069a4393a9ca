#pragma once
#include <string>

namespace engine {

// One blocking GET of a text document, for service threads. `file://` and `http(s)://`
// URLs; anything else is refused. The whole transfer is bounded by `timeoutSeconds`.
// Call HttpGlobalInit on the main thread before the first fetch on another thread.
// Bad URLs are refused before the HTTP library is opened.
struct UrlFetchResult {
  bool ok = false;       // a body arrived: a file was read, or the server answered 2xx
  long status = 0;       // HTTP status; 0 for files and transport failures
  std::string body;
  std::string error;     // why it failed, for the log
};

UrlFetchResult FetchUrl(const std::string& url, double timeoutSeconds);

}  // namespace engine
