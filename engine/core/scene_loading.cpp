/*
 * Replaces the active scene by running a registered builder, either at once or through a queue of
 * pending loads. A synchronous request outside a frame loads directly; others wait for
 * RunPendingLoads, which steps asynchronous ones through their progress first. A load destroys the
 * old roots, builds the new ones inside a BuildScope and only then wakes them.
 */
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/guarded.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"

namespace engine {

namespace {
std::unordered_map<std::string, SceneManager::Builder>& SceneRegistry() {
  static std::unordered_map<std::string, SceneManager::Builder> r;
  return r;
}
}  // namespace

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> cb) {
  if (done_) {
    cb(*this);
    return;
  }
  callbacks_.push_back(std::move(cb));
}

void AsyncOperation::Finish(bool ok) {
  if (done_) return;
  // Set before the callbacks run, so one that calls OnCompleted on this operation is served at
  // once and a second Finish does nothing.
  done_ = true;
  succeeded_ = ok;
  auto cbs = std::move(callbacks_);
  for (auto& cb : cbs) Guarded("async completion in engine", [&] { cb(*this); });
}

void World::LoadSceneNow(const std::string& name) {
  auto it = SceneRegistry().find(name);
  // An unknown name is refused before anything is destroyed, so the current scene stays.
  if (it == SceneRegistry().end()) {
    Log::Error("Scene '{}' couldn't be loaded because it has not been registered", name);
    return;
  }
  while (!active_->roots_.empty()) DestroyNow(active_->roots_.back().get());
  active_ = std::make_unique<Scene>(name);
  std::vector<GameObject*> roots;
  {
    // The scope closes before the roots are woken, so it does not mark objects that their handlers
    // create as building.
    BuildScope scope;
    Guarded("scene build in " + name, [&] { it->second(*active_); });
  }
  // Wake and enable the whole scene before any of it starts.
  for (size_t i = 0; i < active_->roots_.size(); ++i) roots.push_back(active_->roots_[i].get());
  for (auto* r : roots) {
    Ref<GameObject> ref(r);
    if (ref) FinishBuild(r);
  }
}

void World::RunPendingLoads() {
  for (size_t i = 0; i < pendingLoads_.size(); ++i) {
    PendingLoad& p = pendingLoads_[i];
    // Progress goes 0.3, 0.6, 0.9 over three passes and the fourth loads; the 1e-4 margin absorbs
    // rounding in the sums.
    if (p.async && p.op && p.op->progress() < 0.9f - 1e-4f) {
      p.op->SetProgress(std::min(0.9f, p.op->progress() + 0.3f));
      continue;
    }
    // A copy, because the load may queue further ones, and growing the vector would leave p
    // dangling. The emptied name marks the entry for removal after the loop.
    auto load = p;
    p.name.clear();
    LoadSceneNow(load.name);
    if (load.op) {
      load.op->SetProgress(1.0f);
      load.op->Finish(true);
    }
  }
  std::erase_if(pendingLoads_, [](const PendingLoad& p) { return p.name.empty(); });
}

void World::RequestSceneLoad(const std::string& name, std::shared_ptr<AsyncOperation> op, bool async) {
  if (!async && !inFrame_) {
    LoadSceneNow(name);
    return;
  }
  pendingLoads_.push_back({name, std::move(op), async});
}

void SceneManager::Register(const std::string& name, Builder builder) {
  SceneRegistry()[name] = std::move(builder);
}
bool SceneManager::Exists(const std::string& name) { return SceneRegistry().count(name) > 0; }
void SceneManager::ClearRegistry() { SceneRegistry().clear(); }

void SceneManager::LoadScene(const std::string& name) { World::Get().RequestSceneLoad(name, nullptr, false); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  if (!Exists(name)) {
    Log::Error("Scene '{}' couldn't be loaded because it has not been registered", name);
    // The operation is returned already finished as failed, so a callback added later runs at
    // once.
    op->Finish(false);
    return op;
  }
  World::Get().RequestSceneLoad(name, op, true);
  return op;
}

Scene* SceneManager::ActiveScene() { return World::Get().activeScene(); }

}  // namespace engine
