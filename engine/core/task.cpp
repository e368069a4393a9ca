/*
 * Runs coroutine tasks in step with frames. Launching a task registers its state with the world
 * and resumes it at once; when it suspends, it leaves a wait record that World::RunTasks polls
 * until it is ready. The awaitables find the task to write on through gCurrent, which Resume sets
 * for the length of one resume. Stopping only sets a flag, and the coroutine frame is freed when
 * the last handle to its state goes.
 */
#include "engine/core/task.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/core/guarded.h"

namespace engine {

namespace {
thread_local TaskState* gCurrent = nullptr;

// Puts back the previous task, not null, because resumes nest: a child started by a running task
// runs inside its parent's resume, and the parent must be current again when the child suspends.
struct CurrentScope {
  TaskState* saved;
  explicit CurrentScope(TaskState* s) : saved(gCurrent) { gCurrent = s; }
  ~CurrentScope() { gCurrent = saved; }
};

// Runs a task until its next wait (or its end).
void Resume(TaskState& t) {
  CurrentScope scope(&t);
  // Cleared before the resume because the body writes its next wait during it; clearing afterwards
  // would erase that wait.
  t.wait = {};
  t.handle.resume();
  if (t.handle.done()) t.done = true;
}

bool WaitReady(TaskWait& w) {
  if (Time::frameCount() <= w.sinceFrame) return false;  // never in the frame the wait began
  switch (w.kind) {
    case TaskWait::Kind::None:
    case TaskWait::Kind::NextFrame: return true;
    case TaskWait::Kind::ScaledSeconds:
      w.value -= Time::deltaTime();
      // A hair of tolerance: 0.3 s at 0.1 s frames ends on the third frame, not a fourth.
      return w.value <= 1e-6;
    case TaskWait::Kind::RealSeconds: return Time::realtimeSinceStartup() >= w.value;
    case TaskWait::Kind::Until: return w.predicate();
    case TaskWait::Kind::While: return !w.predicate();
    case TaskWait::Kind::Task: return !w.task || !w.task->Running();
    case TaskWait::Kind::Operation: return !w.operation || w.operation->isDone();
  }
  return true;
}

TaskHandle Launch(std::shared_ptr<TaskState> state, Component* owner) {
  if (!state || !state->handle) return state;
  if (owner) {
    state->owner = owner;
    state->hasOwner = true;
  }
  World::Get().AddTask(state);
  Resume(*state);
  return state;
}
}  // namespace

TaskState::~TaskState() {
  if (handle) handle.destroy();
}

void Task::promise_type::unhandled_exception() {
  // The bare throw rethrows the exception being handled, so that Guarded can catch it. The
  // coroutine then reaches its final suspend, so a failed task counts as done and a waiting parent
  // goes on.
  Guarded("task", [] { throw; });
}

void Task::await_suspend(std::coroutine_handle<>) {
  TaskState* parent = gCurrent;
  Component* owner = parent && parent->hasOwner ? parent->owner.get() : nullptr;
  auto child = Launch(state_, owner);
  if (parent) {
    // Written after the child's first run. In frame 10 the parent stores 9, so the frame test in
    // WaitReady already passes in frame 10.
    parent->wait.kind = TaskWait::Kind::Task;
    parent->wait.task = child;
    parent->wait.sinceFrame = Time::frameCount() - 1;  // a finished child lets the parent go on at once
  }
}

namespace detail {
void WaitAwaiter::await_suspend(std::coroutine_handle<>) {
  if (!gCurrent) return;
  gCurrent->wait = std::move(wait);
  gCurrent->wait.sinceFrame = Time::frameCount();
}
}  // namespace detail

static detail::WaitAwaiter MakeWait(TaskWait::Kind kind, double value = 0) {
  detail::WaitAwaiter a;
  a.wait.kind = kind;
  a.wait.value = value;
  return a;
}

detail::WaitAwaiter NextFrame() { return MakeWait(TaskWait::Kind::NextFrame); }
detail::WaitAwaiter WaitSeconds(float seconds) { return MakeWait(TaskWait::Kind::ScaledSeconds, seconds); }
detail::WaitAwaiter WaitRealSeconds(float seconds) {
  // Holds the moment to reach, not the length: at 12 s on the clock, a wait of 3 stores 15,
  // whatever the time scale.
  return MakeWait(TaskWait::Kind::RealSeconds, Time::realtimeSinceStartup() + seconds);
}
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
  auto a = MakeWait(TaskWait::Kind::Until);
  a.wait.predicate = std::move(predicate);
  return a;
}
detail::WaitAwaiter WaitWhile(std::function<bool()> predicate) {
  auto a = MakeWait(TaskWait::Kind::While);
  a.wait.predicate = std::move(predicate);
  return a;
}
detail::WaitAwaiter WaitFor(std::shared_ptr<AsyncOperation> operation) {
  auto a = MakeWait(TaskWait::Kind::Operation);
  a.wait.operation = std::move(operation);
  return a;
}
detail::WaitAwaiter WaitFor(TaskHandle task) {
  auto a = MakeWait(TaskWait::Kind::Task);
  a.wait.task = std::move(task);
  return a;
}

TaskHandle Tasks::Start(Task task, Component* owner) {
  // Going through the component puts the task in its list, which Unregister stops when the
  // component is disabled.
  if (owner) return owner->StartCoroutine(std::move(task));
  return Launch(task.Release(), nullptr);
}

void Tasks::Stop(const TaskHandle& task) {
  // The flag only prevents further resumes; a task that stops itself still runs on to its next
  // suspension.
  if (task) task->stopped = true;
}

int Tasks::RunningCount() { return World::Get().RunningTaskCount(); }

// ---- owned by components

TaskHandle Component::StartCoroutine(Task task) {
  auto state = task.Release();
  if (!state) return state;
  if (!registered_) {
    Log::Error("Coroutine couldn't be started because the game object '{}' is inactive or the component is disabled",
               gameObject_ ? gameObject_->name() : std::string("?"));
    // The caller gets a handle that has already ended, so waiting on it does not hang.
    state->stopped = true;
    return state;
  }
  std::erase_if(tasks_, [](const TaskHandle& t) { return !t->Running(); });
  tasks_.push_back(state);
  return Launch(state, this);
}

void Component::StopCoroutine(const TaskHandle& task) {
  if (task) task->stopped = true;
}

void Component::StopAllCoroutines() {
  for (auto& t : tasks_) t->stopped = true;
  tasks_.clear();
}

// ---- the world's pass

int World::RunningTaskCount() const {
  int n = 0;
  for (auto& t : tasks_)
    if (t->Running()) ++n;
  return n;
}

void World::RunTasks() {
  // Indexed, with the size read anew each round, because a resumed task can start others and so
  // grow the list.
  for (size_t i = 0; i < tasks_.size(); ++i) {
    TaskHandle t = tasks_[i];  // keeps the frame alive while it runs
    if (!t->Running()) continue;
    // An empty owner alone would be ambiguous; hasOwner tells a task whose owner died from one
    // that never had any.
    if (t->hasOwner && !t->owner) {
      t->stopped = true;
      continue;
    }
    bool ready = false;
    if (!Guarded("task wait", [&] { ready = WaitReady(t->wait); })) {
      t->stopped = true;  // a wait that cannot be checked never ends by itself
      continue;
    }
    if (ready) Resume(*t);
  }
  std::erase_if(tasks_, [](const TaskHandle& t) { return !t->Running(); });
}

}  // namespace engine
