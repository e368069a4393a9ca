#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component_types.h"
#include "engine/core/connection.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"
#include "engine/core/time.h"

namespace engine {

// Frame phases that other engine systems hook into, in the order a frame runs them:
// fixed steps, input, Update, tasks, animation, tweens, LateUpdate, destroys, commit.
// FixedStep runs once per fixed step, after that step's FixedUpdate pass (physics).
enum class FramePhase { Input, Animation, Tweens, PreRender, EndOfFrame, FixedStep };

// The one world of the process: scenes, the lifecycle lists and the frame loop.
class World {
 public:
  static World& Get();

  // Destroys every object at once and clears the lists (between tests).
  void Reset();

  void SetClock(std::shared_ptr<Clock> clock);
  Clock& clock() const { return *clock_; }
  double realStart() const { return realStart_; }
  // The manual clock when one is set, else null.
  ManualClock* manualClock() const;

  // Runs one frame; the deltas come from the clock.
  void RunFrame();
  // Advances the manual clock by dt and runs one frame (tests and simulations).
  void StepFrame(float dt);
  void StepFrames(int count, float dt);
  // Steps frames of dt until the predicate holds or maxSeconds have passed.
  bool StepUntil(const std::function<bool()>& predicate, float maxSeconds, float dt = 1.0f / 30.0f);
  bool InFrame() const { return inFrame_; }

  // A hook for as long as the returned connection lives; Reset ends every hook and
  // leaves their connections disconnected.
  [[nodiscard]] Connection ConnectPhaseHook(FramePhase phase, std::function<void()> hook);

  Scene* activeScene() const { return active_.get(); }
  Scene* survivorScene() const { return survivors_.get(); }

  void BroadcastPause(bool paused);
  void BroadcastQuit();

  void AddTask(const TaskHandle& t) { tasks_.push_back(t); }
  int RunningTaskCount() const;

  // Finds the first matching component in the loaded scenes, in the order of a walk
  // of the tree (active objects only unless asked otherwise). Read from the index of
  // live components: the cost is in what is found, not in the size of the tree. Like
  // the rest of the world, for the main thread only.
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    Component* c = FirstFound(Collect(component_types::Matching<T>(), includeInactive));
    return c ? dynamic_cast<T*>(c) : nullptr;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    FindObjectsOfType<T>(out, includeInactive);
    return out;
  }
  // Fills `out` (cleared first), so that a caller every frame reuses its storage.
  template <typename T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    out.clear();
    std::vector<Component*>& found = Collect(component_types::Matching<T>(), includeInactive);
    SortInTreeOrder(found);
    for (Component* c : found)
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  }
  GameObject* FindByName(const std::string& name) const;
  void ForEachRoot(const std::function<bool(GameObject*)>& fn) const;

 private:
  // The object model drives the lists; nothing else reaches in.
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class BuildScope;
  friend class Templates;
  friend class SceneManager;
  friend void Destroy(GameObject*);
  friend void Destroy(Component*);
  friend void DestroyImmediate(GameObject*);
  friend void DontDestroyOnLoad(GameObject*);

  // The three passes, each over its own list.
  enum class UpdatePass { Fixed, Update, Late };
  static constexpr int kPasses = 3;

  World();
  int AddPhaseHook(FramePhase phase, std::function<void()> hook);
  void RemovePhaseHook(int id);
  void OnComponentAttached(Component* c);
  void RefreshActive(GameObject* go);
  void SetComponentEnabled(Component* c, bool on);
  void MarkDestroy(GameObject* go);
  void MarkDestroy(Component* c);
  void DestroyNow(GameObject* go);
  // Clears the build mark of a finished tree and wakes it.
  void FinishBuild(GameObject* root);
  void MoveToSurvivors(GameObject* root);
  void Adopt(std::unique_ptr<GameObject> go, GameObject* parent, int index = -1);
  std::unique_ptr<GameObject> Detach(GameObject* go);
  static void Renumber(std::vector<std::unique_ptr<GameObject>>& list, size_t from);
  void LoadSceneNow(const std::string& name);
  void RequestSceneLoad(const std::string& name, std::shared_ptr<AsyncOperation> op, bool async);
  void RunPendingLoads();

  void RunFixed();
  void RunStarts();
  void RunUpdates(UpdatePass pass);
  void RunTasks();
  void RunHooks(FramePhase phase);
  void FlushDestroys();
  void Register(Component* c);
  void Unregister(Component* c);
  void Compact();
  void Index(Component* c);
  void Unindex(Component* c);
  // The live components of these classes that a search can see, unordered.
  std::vector<Component*>& Collect(const std::vector<int>& types, bool includeInactive) const;
  Component* FirstFound(std::vector<Component*>& found) const;
  void SortInTreeOrder(std::vector<Component*>& found) const;
  // Frees the trees of the objects destroyed in one pass, each list compacted once.
  void ReleaseDead(const std::vector<GameObject*>& dead);
  void Activate(GameObject* go);
  void Deactivate(GameObject* go);
  void CallSafe(Component* c, void (Component::*fn)(), std::string_view what);
  void DisableAndDestroy(GameObject* go);
  // An object on its way out (itself or an ancestor marked for destroy).
  static bool Doomed(const GameObject* go);

  std::shared_ptr<Clock> clock_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> survivors_;
  // Per pass: active and enabled components whose class has that step, in enable
  // order; null = removed, squeezed out between passes.
  std::vector<Component*> updates_[kPasses];
  size_t removed_[kPasses] = {};
  std::vector<std::vector<Component*>> live_;  // by class id: every attached component
  mutable std::vector<Component*> found_;       // scratch of the searches
  struct OrderKey {
    Component* c;
    uint32_t begin, end;
  };
  mutable std::vector<OrderKey> keys_;
  mutable std::vector<uint32_t> paths_;
  std::vector<Ref<Component>> startQueue_;
  bool startsReady_ = false;  // a component waiting for its Start has been enabled
  std::vector<TaskHandle> tasks_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> destroyComponentQueue_;
  struct Hook {
    int id;
    FramePhase phase;
    // On the heap, so that the list may grow under a running hook; a hook removed while
    // the hooks run is only marked, and freed once they are done.
    std::unique_ptr<const std::function<void()>> fn;
    bool removed = false;
  };
  std::vector<Hook> hooks_;
  std::vector<Hook> retiredHooks_;  // ended by a reset from inside a hook
  int runningHooks_ = 0;
  size_t removedHooks_ = 0;
  int nextHookId_ = 1;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  struct PendingLoad {
    std::string name;
    std::shared_ptr<AsyncOperation> op;
    bool async = false;
  };
  std::vector<PendingLoad> pendingLoads_;
  double lastFrameReal_ = 0;
  double realStart_ = 0;
  double fixedAccumulator_ = 0;
  bool inFrame_ = false;
  int iterating_ = 0;
};

template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
  return World::Get().FindObjectOfType<T>(includeInactive);
}
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return World::Get().FindObjectsOfType<T>(includeInactive);
}

}  // namespace engine
