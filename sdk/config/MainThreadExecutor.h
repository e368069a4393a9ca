#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/singleton.h"

// The one hand-over from other threads to the main thread: any thread queues a
// callback, and the executor runs it at its next frame step. The queue is static, so
// callbacks may be queued before the component wakes.
class MainThreadExecutor : public engine::MonoSingleton<MainThreadExecutor> {
 public:
  using Callback = std::function<void()>;

  // A missing callback is ignored. A callback bound to an object is skipped once that
  // object has been destroyed.
  static void Execute(Callback callback);
  static void Execute(const engine::Object& owner, Callback callback);
  // Fires the event on the main thread.
  static void Invoke(std::shared_ptr<engine::Event<>> event);

  void Update() override;
  void OnDestroy() override;

  // Runs one frame step: what was queued before it, in order. A callback that throws is
  // logged and the rest of the batch still runs.
  static void RunQueued();

 private:
  struct Entry {
    Callback callback;
    std::shared_ptr<engine::LifeToken> owner;  // empty: a free callback
  };
  static void Append(Entry entry);

  static inline std::mutex lock_;
  static inline std::vector<Entry> adEventsQueue;
  static inline std::atomic<bool> adEventsQueueEmpty{true};
};
