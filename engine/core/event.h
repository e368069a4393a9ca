#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/connection.h"
#include "engine/core/guarded.h"

namespace engine {

namespace ui {
template <typename... Args>
class UIEvent;
}

// Multicast event, the one list of handlers of the engine and the game. Subscribing or
// unsubscribing while the event is being raised is safe: removed handlers are skipped,
// added ones first run on the next raise. A handler that throws is logged under the
// event's label and the rest still run.
template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  explicit Event(const char* label) : label_(label) {}
  // Connections point at the event where it stands: it is never copied or moved.
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Subscribes for as long as the returned connection lives: the subscriber keeps it
  // as a member, so once it is gone its handler is never called.
  [[nodiscard]] Connection Connect(Handler handler) {
    Handle h = Subscribe(std::move(handler));
    return Connection(life_, [this, h] { Unsubscribe(h); });
  }

  bool HasSubscribers() const { return SubscriberCount() > 0; }
  int SubscriberCount() const {
    int n = 0;
    for (const auto& e : entries_)
      if (e.handle != 0) ++n;
    return n;
  }

  void Clear() {
    if (raising_ > 0) {
      for (auto& e : entries_) e.handle = 0;
      dirty_ = true;
    } else {
      entries_.clear();
    }
  }

  void Raise(Args... args) {
    ++raising_;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
      if (entries_[i].handle == 0) continue;
      // Hold a reference: the handler may unsubscribe itself, or a subscribe may grow
      // the list, while it runs.
      std::shared_ptr<const Handler> h = entries_[i].handler;
      Guarded(label_, [&] { (*h)(args...); });
    }
    if (--raising_ == 0 && dirty_) {
      std::erase_if(entries_, [](const Entry& e) { return e.handle == 0; });
      dirty_ = false;
    }
  }

  void operator()(Args... args) { Raise(args...); }

 private:
  template <typename...>
  friend class ui::UIEvent;
  using Handle = uint64_t;

  Handle Subscribe(Handler handler) {
    Handle h = ++nextHandle_;
    entries_.push_back({h, std::make_shared<const Handler>(std::move(handler))});
    return h;
  }

  void Unsubscribe(Handle handle) {
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].handle == handle) {
        if (raising_ > 0) {
          entries_[i].handle = 0;
          dirty_ = true;
        } else {
          entries_.erase(entries_.begin() + static_cast<long>(i));
        }
        return;
      }
    }
  }

  struct Entry {
    Handle handle;
    std::shared_ptr<const Handler> handler;
  };
  std::vector<Entry> entries_;
  const char* label_ = "event handler";
  Handle nextHandle_ = 0;
  int raising_ = 0;
  bool dirty_ = false;
  // Connections call back only while the event is alive.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace engine
