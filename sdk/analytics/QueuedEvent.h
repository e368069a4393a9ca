#pragma once
#include <optional>
#include <string>
#include <vector>

#include "sdk/analytics/EventParams.h"

// An event held until its back-end is ready, with its own copy of the parameters.
struct QueuedEvent {
  std::string EventName;
  std::optional<EventParams> Params;
};

// The events a back-end holds until it is ready. It takes an event while it holds no
// more than `limit`, so the limit + 1st is still taken and the next one is not.
class EventQueue {
 public:
  bool Push(QueuedEvent event, int limit) {
    if (static_cast<int>(events_.size()) > limit) return false;
    events_.push_back(std::move(event));
    return true;
  }
  // Everything held, oldest first; the queue is empty afterwards.
  std::vector<QueuedEvent> TakeAll() {
    std::vector<QueuedEvent> out;
    out.swap(events_);
    return out;
  }
  size_t size() const { return events_.size(); }
  void clear() { events_.clear(); }

 private:
  std::vector<QueuedEvent> events_;
};
