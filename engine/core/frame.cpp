#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/application.h"
#include "engine/core/guarded.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"

namespace engine {

void World::RunStarts() {
  // Nothing became ready since the last pass: what waits is disabled or doomed.
  if (!startsReady_) return;
  startsReady_ = false;
  // Starts may enable more components: the queue grows while it is walked.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].get();
    if (!c || c->started_ || !c->registered_) continue;  // disabled ones wait for their enable
    if (c->destroyMarked_ || Doomed(c->gameObject_)) continue;
    c->started_ = true;
    c->startPending_ = false;
    CallSafe(c, &Component::Start, "Start");
  }
  std::erase_if(startQueue_, [](const Ref<Component>& r) {
    Component* c = r.get();
    return !c || c->started_;
  });
}

void World::RunUpdates(UpdatePass pass) {
  ++iterating_;
  const auto& list = updates_[static_cast<int>(pass)];
  const size_t n = list.size();  // what is enabled during the pass waits for the next
  auto run = [&](auto step, std::string_view what) {
    for (size_t i = 0; i < n; ++i) {
      Component* c = list[i];
      if (!c || !c->started_ || c->destroyMarked_ || c->gameObject_->destroyMarked_) continue;
      Guarded([c, what] { return fmt::format("{} in {}", what, c->gameObject_ ? c->gameObject_->name() : "?"); },
              [&] { step(c); });
    }
  };
  switch (pass) {
    case UpdatePass::Fixed: run([](Component* c) { c->FixedUpdate(); }, "FixedUpdate"); break;
    case UpdatePass::Update: run([](Component* c) { c->Update(); }, "Update"); break;
    case UpdatePass::Late: run([](Component* c) { c->LateUpdate(); }, "LateUpdate"); break;
  }
  --iterating_;
  if (iterating_ == 0) Compact();
}

void World::RunFixed() {
  fixedAccumulator_ += Time::delta_;
  // A zero time scale gives no fixed step at all.
  while (fixedAccumulator_ >= Time::kFixedDelta - 1e-7) {
    fixedAccumulator_ -= Time::kFixedDelta;
    RunStarts();
    RunUpdates(UpdatePass::Fixed);
    RunHooks(FramePhase::FixedStep);
  }
}

void World::RunFrame() {
  double now = clock_->Now();
  double unscaled = now - lastFrameReal_;
  if (unscaled < 0) unscaled = 0;
  lastFrameReal_ = now;
  Time::unscaledDelta_ = static_cast<float>(unscaled);
  float clamped = std::min(static_cast<float>(unscaled), Time::kMaxDelta);
  // A paused app (in the background, or under a full-screen ad) runs no game time.
  Time::delta_ = Application::isPaused() ? 0.0f : clamped * Time::timeScale_;
  Time::time_ += Time::delta_;
  Time::unscaledTime_ += Time::unscaledDelta_;
  ++Time::frameCount_;

  inFrame_ = true;
  RunFixed();
  RunHooks(FramePhase::Input);
  RunStarts();
  RunUpdates(UpdatePass::Update);
  RunTasks();
  RunHooks(FramePhase::Animation);
  RunHooks(FramePhase::Tweens);
  RunUpdates(UpdatePass::Late);
  RunHooks(FramePhase::PreRender);
  FlushDestroys();
  // Scene loads asked for during the frame happen now, between frames.
  RunPendingLoads();
  inFrame_ = false;
  RunHooks(FramePhase::EndOfFrame);
  // All of this frame's preference writes land together, or not at all.
  PlayerPrefs::Commit();
}

void World::StepFrame(float dt) {
  if (auto* mc = manualClock()) mc->Advance(dt);
  RunFrame();
}

void World::StepFrames(int count, float dt) {
  for (int i = 0; i < count; ++i) StepFrame(dt);
}

bool World::StepUntil(const std::function<bool()>& predicate, float maxSeconds, float dt) {
  float t = 0;
  while (!predicate()) {
    if (t >= maxSeconds) return false;
    StepFrame(dt);
    t += dt;
  }
  return true;
}

}  // namespace engine
