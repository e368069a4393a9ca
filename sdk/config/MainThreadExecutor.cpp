/*
 * Hands callbacks from other threads to the main thread through one list guarded by a mutex. The
 * public calls wrap their work into an entry and append it; the frame step takes the waiting
 * entries in one swap and runs them in order. An atomic flag tells whether the list is empty, and
 * it changes only while the lock is held, so the two stay in step.
 */
#include "sdk/config/MainThreadExecutor.h"

#include <exception>

#include "sdk/analytics/TavrikLogger.h"
#include "engine/core/guarded.h"

void MainThreadExecutor::Append(Entry entry) {
  std::lock_guard lock(lock_);
  adEventsQueue.push_back(std::move(entry));
  adEventsQueueEmpty.store(false, std::memory_order_release);
}

void MainThreadExecutor::Execute(Callback callback) {
  if (!callback) return;
  Append({std::move(callback), nullptr});
}

void MainThreadExecutor::Execute(const engine::Object& owner, Callback callback) {
  if (!callback) return;
  Append({std::move(callback), owner.Token()});
}

void MainThreadExecutor::Invoke(std::shared_ptr<engine::Event<>> event) {
  if (!event) return;
  Execute([event] { event->Raise(); });
}

void MainThreadExecutor::RunQueued() {
  if (adEventsQueueEmpty.load(std::memory_order_acquire)) return;  // idle frames take no lock
  std::vector<Entry> batch;
  {
    std::lock_guard lock(lock_);
    // Callbacks run after the lock is released, so one of them may queue another without deadlock;
    // the new entry waits for the next step.
    batch.swap(adEventsQueue);
    adEventsQueueEmpty.store(true, std::memory_order_release);
  }
  for (auto& entry : batch) {
    if (entry.owner && !entry.owner->alive) continue;
    engine::Guarded("MainThreadExecutor:Update: a queued callback failed", entry.callback,
                    [](const std::string& line) { TavrikLogger::LogError(line); });
  }
}

void MainThreadExecutor::Update() {
  if (!IsInstance()) return;
  RunQueued();
}

void MainThreadExecutor::OnDestroy() {
  if (!IsInstance()) return;
  // Nobody is left to run them: what was queued for this run is dropped.
  std::lock_guard lock(lock_);
  adEventsQueue.clear();
  adEventsQueueEmpty.store(true, std::memory_order_release);
}
