#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/object.h"

namespace engine {

class AsyncOperation;

// What a suspended task waits for. The world checks it once per frame, from the
// frame after the wait began.
struct TaskWait {
  enum class Kind { None, NextFrame, ScaledSeconds, RealSeconds, Until, While, Task, Operation };
  Kind kind = Kind::None;
  double value = 0;  // remaining scaled seconds, or the real time to reach
  std::function<bool()> predicate;
  std::shared_ptr<TaskState> task;
  std::shared_ptr<AsyncOperation> operation;
  int64_t sinceFrame = 0;
};

// The running state of one task; a handle to it can stop the task.
struct TaskState {
  std::coroutine_handle<> handle;
  TaskWait wait;
  Ref<Component> owner;
  bool hasOwner = false;
  bool done = false;
  bool stopped = false;

  ~TaskState();
  bool Running() const { return !done && !stopped; }
};
using TaskHandle = std::shared_ptr<TaskState>;

// A resumable per-frame task (C++20 coroutine). Start it with
// Component::StartCoroutine or Tasks::Start; it runs at once until its first wait.
class Task {
 public:
  struct promise_type {
    // The state owns the coroutine frame; the frame only points back at it.
    TaskState* state = nullptr;
    Task get_return_object() {
      auto s = std::make_shared<TaskState>();
      s->handle = std::coroutine_handle<promise_type>::from_promise(*this);
      state = s.get();
      return Task(std::move(s));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      state->done = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception();
  };

  Task() = default;
  explicit Task(std::shared_ptr<TaskState> s) : state_(std::move(s)) {}
  Task(Task&&) = default;
  Task& operator=(Task&&) = default;
  ~Task() = default;

  const std::shared_ptr<TaskState>& State() const { return state_; }
  std::shared_ptr<TaskState> Release() { return std::move(state_); }

  // Awaiting a task starts it as a child with the same owner and waits for its end.
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const noexcept {}

 private:
  std::shared_ptr<TaskState> state_;
};

namespace detail {
// The awaitables below record their wait on the task that is running.
struct WaitAwaiter {
  TaskWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>);
  void await_resume() const noexcept {}
};
}  // namespace detail

detail::WaitAwaiter NextFrame();
// Counted down by each later frame's scaled delta until it is no longer above 0.
detail::WaitAwaiter WaitSeconds(float seconds);
detail::WaitAwaiter WaitRealSeconds(float seconds);
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate);
detail::WaitAwaiter WaitWhile(std::function<bool()> predicate);
detail::WaitAwaiter WaitFor(std::shared_ptr<AsyncOperation> operation);
detail::WaitAwaiter WaitFor(TaskHandle task);

class Tasks {
 public:
  // Starts a task with no owner (or with one): it runs until it ends or is stopped.
  static TaskHandle Start(Task task, Component* owner = nullptr);
  static void Stop(const TaskHandle& task);
  static int RunningCount();
};

}  // namespace engine
