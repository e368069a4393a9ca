#pragma once
// A one-thread HTTP server on 127.0.0.1 for tests: it answers every request with one
// fixed reply, or stalls, and stops by itself after `lifetimeSeconds` at the latest.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace loopback {

class HttpServer {
 public:
  enum class Mode { Reply, Stall };

  HttpServer(Mode mode, std::string body, int status = 200, double lifetimeSeconds = 30)
      : mode_(mode), body_(std::move(body)), status_(status) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never beyond this machine
    addr.sin_port = 0;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 8) != 0) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(lifetimeSeconds * 1000));
    thread_ = std::thread([this] { Run(); });
  }
  ~HttpServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  bool ok() const { return fd_ >= 0; }
  std::string Url(const std::string& path = "/config.json") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int Requests() const { return requests_.load(); }

 private:
  bool Expired() const { return stop_ || std::chrono::steady_clock::now() > deadline_; }

  void Run() {
    while (!Expired()) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      ++requests_;
      ReadRequest(c);
      if (mode_ == Mode::Stall) {
        while (!Expired()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      } else {
        std::string reply = "HTTP/1.1 " + std::to_string(status_) + " X\r\nContent-Type: application/json\r\n" +
                            "Content-Length: " + std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
        ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
      }
      ::close(c);
    }
  }

  static void ReadRequest(int c) {
    std::string req;
    char buf[1024];
    while (req.find("\r\n\r\n") == std::string::npos && req.size() < 65536) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0) return;
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) return;
      req.append(buf, static_cast<size_t>(n));
    }
  }

  Mode mode_;
  std::string body_;
  int status_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::chrono::steady_clock::time_point deadline_;
  std::thread thread_;
};

}  // namespace loopback
