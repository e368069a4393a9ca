#pragma once
#include <utility>

#include "engine/core/event.h"

namespace engine::ui {

// A UI callback list (a button's click, a scroll view's value change) under the names
// the UI uses, on the one event list: a listener stays for as long as the connection
// AddListener returned lives, so its owner keeps that as a member. One that throws is
// logged and the rest still run. Adding or removing while the event runs is safe.
template <typename... Args>
class UIEvent {
 public:
  using Handler = typename Event<Args...>::Handler;

  [[nodiscard]] Connection AddListener(Handler handler) { return event_.Connect(std::move(handler)); }
  int ListenerCount() const { return event_.SubscriberCount(); }
  void Invoke(Args... args) { event_.Raise(args...); }

 private:
  Event<Args...> event_{"UI event listener"};
};

}  // namespace engine::ui
