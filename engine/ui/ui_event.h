#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/guarded.h"

namespace engine::ui {

// A UI callback list (a button's click, a scroll view's value change). Listeners are
// removed by the handle AddListener returned; one that throws is logged and the rest
// still run. Adding or removing while the event runs is safe.
template <typename... Args>
class UIEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using Handle = uint64_t;

  Handle AddListener(Handler handler) {
    Handle h = ++next_;
    entries_.push_back({h, std::make_shared<const Handler>(std::move(handler))});
    return h;
  }
  void RemoveListener(Handle handle) {
    for (auto& e : entries_)
      if (e.handle == handle) e.handle = 0;
    Sweep();
  }
  void RemoveAllListeners() {
    for (auto& e : entries_) e.handle = 0;
    Sweep();
  }
  int ListenerCount() const {
    int n = 0;
    for (const auto& e : entries_)
      if (e.handle != 0) ++n;
    return n;
  }
  void Invoke(Args... args) {
    ++raising_;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
      if (entries_[i].handle == 0) continue;
      std::shared_ptr<const Handler> h = entries_[i].handler;
      Guarded("UI event listener", [&] { (*h)(args...); });
    }
    --raising_;
    Sweep();
  }

 private:
  void Sweep() {
    if (raising_ == 0) std::erase_if(entries_, [](const Entry& e) { return e.handle == 0; });
  }
  struct Entry {
    Handle handle;
    std::shared_ptr<const Handler> handler;
  };
  std::vector<Entry> entries_;
  Handle next_ = 0;
  int raising_ = 0;
};

}  // namespace engine::ui
