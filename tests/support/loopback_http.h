/*
 * Serves canned HTTP answers from one background thread, so client code can be tested over real
 * sockets without a network. The constructor binds, learns its port and starts Serve, which takes
 * one connection at a time, logs the path and sends the matching route, or a 404. Tests call Set,
 * Hits, Order and Total from their own thread; a mutex guards the tables they share with Serve.
 * The destructor stops and joins the thread before it closes any descriptor.
 */
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace loopback {

// A small HTTP/1.1 server on 127.0.0.1 (a port the system picks, never beyond this
// machine) for the tests of downloads and remote configuration. It answers from a table of paths, stops by itself after `lifetime` or `maxRequests`,
// and on destruction. A path set to stall is accepted and never answered.
class HttpServer {
 public:
  struct Route {
    int status = 200;
    std::string body;
    // When set, status and body are ignored.
    bool stall = false;
  };

  explicit HttpServer(std::chrono::seconds lifetime = std::chrono::seconds(60), int maxRequests = 500)
      : deadline_(std::chrono::steady_clock::now() + lifetime), maxRequests_(maxRequests) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 16) != 0) {
      ::close(fd_);
      // With -1 the thread never starts and ok() returns false, so check ok() before using Url.
      fd_ = -1;
      return;
    }
    // Port 0 was asked for, so the real one has to be read back from the socket.
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started in the body, not the initialiser list: mutex_ and the tables are declared after
    // thread_ and must exist before Serve uses them.
    thread_ = std::thread([this] { Serve(); });
  }
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;
  ~HttpServer() {
    // The flag must be set before the join, or the join would wait for the lifetime to run out. An
    // idle server notices within about 50 ms; one waiting for request bytes may take up to 2 s.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int s : stalled_) ::close(s);
    if (fd_ >= 0) ::close(fd_);
  }

  bool ok() const { return fd_ >= 0; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  void Set(const std::string& path, Route route) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(route);
  }
  // Unknown and stalled paths count too. The hit is noted before the answer goes out, so a client
  // that has its answer can rely on the count.
  int Hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
  }
  std::vector<std::string> Order() const {
    std::lock_guard lock(mutex_);
    return order_;
  }
  int Total() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(order_.size());
  }

 private:
  void Serve() {
    int served = 0;
    while (!stop_ && std::chrono::steady_clock::now() < deadline_ && served < maxRequests_) {
      pollfd p{fd_, POLLIN, 0};
      // The short timeout lets the loop look at stop_ and the deadline again when no client comes.
      if (::poll(&p, 1, 50) <= 0) continue;
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      ++served;
      std::string path = ReadPath(c);
      Route route;
      bool known = false;
      {
        std::lock_guard lock(mutex_);
        ++hits_[path];
        order_.push_back(path);
        if (auto it = routes_.find(path); it != routes_.end()) {
          // Copied, so the lock is not held during a slow send and Set may replace the route
          // meanwhile.
          route = it->second;
          known = true;
        }
      }
      if (!known) route = {404, "not found", false};
      if (route.stall) {
        stalled_.push_back(c);  // held open, never answered
        continue;
      }
      std::string head = "HTTP/1.1 " + std::to_string(route.status) + " X\r\nContent-Length: " +
                         std::to_string(route.body.size()) + "\r\nConnection: close\r\n\r\n";
      SendAll(c, head + route.body);
      ::close(c);
    }
  }
  // Takes the text between the first two spaces: in "GET /a.png HTTP/1.1" they are at 3 and 10,
  // giving the 6 characters "/a.png". A query string stays in the path, and a request without two
  // spaces gives an empty path.
  static std::string ReadPath(int c) {
    std::string req;
    char buf[1024];
    while (req.find("\r\n\r\n") == std::string::npos && req.size() < 16384) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 2000) <= 0) break;
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      req.append(buf, static_cast<size_t>(n));
    }
    size_t a = req.find(' ');
    size_t b = a == std::string::npos ? a : req.find(' ', a + 1);
    return b == std::string::npos ? "" : req.substr(a + 1, b - a - 1);
  }
  static void SendAll(int c, const std::string& data) {
    size_t off = 0;
    while (off < data.size()) {
      // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that has
      // hung up into an error return instead of a signal that would end the test process.
      ssize_t n = ::send(c, data.data() + off, data.size() - off, MSG_NOSIGNAL);
      if (n <= 0) return;
      off += static_cast<size_t>(n);
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::chrono::steady_clock::time_point deadline_;
  int maxRequests_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::vector<int> stalled_;  // touched by the server thread only until it is joined
  // Guards routes_, hits_ and order_.
  mutable std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::map<std::string, int> hits_;
  std::vector<std::string> order_;
};

}  // namespace loopback
