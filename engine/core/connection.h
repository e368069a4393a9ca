#pragma once
#include <functional>
#include <memory>
#include <utility>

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

}  // namespace engine
