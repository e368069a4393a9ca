#pragma once
#include <utility>

#include "engine/core/event.h"

namespace engine::ui {

// A UI callback list (a button's click, a scroll view's value change) under the names
// the UI uses, on the one event list: listeners are removed by the handle AddListener
// returned; one that throws is logged and the rest still run. Adding or removing while
// the event runs is safe.
template <typename... Args>
class UIEvent {
 public:
  using Handler = typename Event<Args...>::Handler;
  using Handle = typename Event<Args...>::Handle;

  Handle AddListener(Handler handler) { return event_.Subscribe(std::move(handler)); }
  void RemoveListener(Handle handle) { event_.Unsubscribe(handle); }
  void RemoveAllListeners() { event_.Clear(); }
  int ListenerCount() const { return event_.SubscriberCount(); }
  void Invoke(Args... args) { event_.Raise(args...); }

 private:
  Event<Args...> event_{"UI event listener"};
};

}  // namespace engine::ui
