#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A subscription that ends when it is destroyed or reassigned; move-only. Kept as a
// member, it makes sure that a destroyed subscriber is never called. Outliving what
// it subscribed to is harmless.
class Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<void> source, std::function<void()> disconnect)
      : source_(std::move(source)), disconnect_(std::move(disconnect)) {}
  Connection(Connection&& o) noexcept : source_(std::move(o.source_)), disconnect_(std::exchange(o.disconnect_, nullptr)) {}
  Connection& operator=(Connection&& o) noexcept {
    if (this != &o) {
      Disconnect();
      source_ = std::move(o.source_);
      disconnect_ = std::exchange(o.disconnect_, nullptr);
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Disconnect(); }

  void Disconnect() {
    auto disconnect = std::exchange(disconnect_, nullptr);
    if (disconnect && !source_.expired()) disconnect();
    source_.reset();
  }
  bool connected() const { return disconnect_ && !source_.expired(); }

 private:
  std::weak_ptr<void> source_;
  std::function<void()> disconnect_;
};

// The connections of one owner, kept as its member: they end together when it goes,
// or at Clear() (an owner that listens only while enabled clears them on disabling).
class Connections {
 public:
  Connections& operator+=(Connection c) {
    list_.push_back(std::move(c));
    return *this;
  }
  void Clear() { list_.clear(); }
  size_t size() const { return list_.size(); }

 private:
  std::vector<Connection> list_;
};

}  // namespace engine
