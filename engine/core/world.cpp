/*
 * Owns the scenes' object trees and drives each component through waking, enabling, disabling and
 * destruction. Active, enabled components are registered in one list per update pass, and a
 * separate index by type serves searches. Removal from a pass list leaves a null hole that Compact
 * later squeezes out, so positions stay valid during a walk. Destroy requests are only marked and
 * queued; FlushDestroys runs the handlers first and frees the objects afterwards. Handlers may
 * change the tree while they run, so state is checked again after such calls.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/core/guarded.h"
#include "engine/core/scene.h"

namespace engine {

World& World::Get() {
  static World* world = new World();  // outlives static destructors of other units
  return *world;
}

World::World()
    : clock_(std::make_shared<SystemClock>()),
      active_(std::make_unique<Scene>("Untitled")),
      survivors_(std::make_unique<Scene>("DontDestroyOnLoad")) {
  lastFrameReal_ = realStart_ = clock_->Now();
}

// The real-time marks restart with the clock, because two clocks need not share an origin: a
// ManualClock begins at 0, and a mark from another clock would distort the first delta.
void World::SetClock(std::shared_ptr<Clock> clock) {
  clock_ = std::move(clock);
  lastFrameReal_ = realStart_ = clock_->Now();
}

ManualClock* World::manualClock() const { return dynamic_cast<ManualClock*>(clock_.get()); }

// Objects go first, while the pass lists and task lists their handlers may touch are still in
// place. The loop takes the last root until none is left, so roots added by a destroy handler are
// taken as well.
void World::Reset() {
  pendingLoads_.clear();
  for (auto* scene : {active_.get(), survivors_.get()}) {
    while (!scene->roots_.empty()) DestroyNow(scene->roots_.back().get());
  }
  active_ = std::make_unique<Scene>("Untitled");
  for (int p = 0; p < kPasses; ++p) {
    updates_[p].clear();
    removed_[p] = 0;
  }
  startQueue_.clear();
  // Handles may be held elsewhere, so the tasks are marked stopped and Running() turns false for
  // those holders too.
  for (auto& t : tasks_) t->stopped = true;
  tasks_.clear();
  destroyQueue_.clear();
  destroyComponentQueue_.clear();
  // Reset may be called from inside a hook. The function being executed must outlive its own call,
  // so the hooks are parked here until the outermost RunHooks returns.
  if (runningHooks_ > 0) {
    for (auto& h : hooks_) h.removed = true;
    std::move(hooks_.begin(), hooks_.end(), std::back_inserter(retiredHooks_));
  }
  hooks_.clear();
  life_ = std::make_shared<int>(0);  // the hooks' connections go with them
  fixedAccumulator_ = 0;
  lastFrameReal_ = realStart_ = clock_->Now();
  Time::delta_ = Time::unscaledDelta_ = 0;
  Time::time_ = Time::unscaledTime_ = 0;
  Time::timeScale_ = 1;
  Time::frameCount_ = 0;
  Time::targetFrameRate_ = -1;
}

int World::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
  int id = nextHookId_++;
  // The function sits behind a pointer so that its address holds when hooks_ grows while it is
  // running.
  hooks_.push_back({id, phase, std::make_unique<const std::function<void()>>(std::move(hook))});
  return id;
}

Connection World::ConnectPhaseHook(FramePhase phase, std::function<void()> hook) {
  const int id = AddPhaseHook(phase, std::move(hook));
  return Connection(life_, [this, id] { RemovePhaseHook(id); });
}

// During a run the hook is only flagged, since erasing it would shift the entries the index loop
// has yet to visit. An unknown id does nothing.
void World::RemovePhaseHook(int id) {
  for (size_t i = 0; i < hooks_.size(); ++i) {
    if (hooks_[i].id != id) continue;
    if (runningHooks_ > 0) {
      hooks_[i].removed = true;
      ++removedHooks_;
    } else hooks_.erase(hooks_.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

// runningHooks_ counts nesting, as a hook can lead to another run. Only the outermost run erases
// flagged hooks and frees retired ones.
void World::RunHooks(FramePhase phase) {
  ++runningHooks_;
  // By index: a hook may add hooks (they run in this pass when theirs is this phase).
  for (size_t i = 0; i < hooks_.size(); ++i) {
    const Hook& h = hooks_[i];
    if (h.phase != phase || h.removed) continue;
    // Taken before the call, and `h` is not used after it: a hook that adds hooks may move the
    // vector's storage.
    const std::function<void()>& fn = *h.fn;
    Guarded("frame hook in engine", fn);
  }
  if (--runningHooks_ > 0) return;
  retiredHooks_.clear();
  if (removedHooks_ == 0) return;
  removedHooks_ = 0;
  std::erase_if(hooks_, [](const Hook& h) { return h.removed; });
}

void World::CallSafe(Component* c, void (Component::*fn)(), std::string_view what) {
  // The name is only looked at when something throws: nothing is built per call.
  Guarded([c, what] { return fmt::format("{} in {}", what, c->gameObject_ ? c->gameObject_->name() : "?"); },
          [&] { (c->*fn)(); });
}

// A duplicate that removes itself in its wake must not be enabled, started or stepped.
bool World::Doomed(const GameObject* go) {
  // A mark on an ancestor counts too, because destruction takes the whole tree below it.
  for (; go; go = go->parent())
    if (go->IsDestroyMarked()) return true;
  return false;
}

// Every slot from `from` on must hold an object, so the list has to be settled first.
void World::Renumber(std::vector<std::unique_ptr<GameObject>>& list, size_t from) {
  for (size_t i = from; i < list.size(); ++i) list[i]->siblingIndex_ = static_cast<int>(i);
}

// Takes ownership of a detached object; a null parent makes it a root of the active scene. Only
// roots carry scene_, so a child's scene is found through its topmost parent. The active state is
// not updated here: callers follow with RefreshActive where it matters.
void World::Adopt(std::unique_ptr<GameObject> go, GameObject* parent, int index) {
  GameObject* raw = go.get();
  raw->parent_ = parent;
  ObjectList& objects = parent ? parent->children_ : active_->roots_;
  raw->scene_ = parent ? nullptr : active_.get();
  if (index < 0) {
    // At the end, holes and all: the slot is the sibling index the squeeze keeps.
    std::vector<std::unique_ptr<GameObject>>& slots = objects.RawForAppend();
    raw->siblingIndex_ = static_cast<int>(slots.size());
    slots.push_back(std::move(go));
    return;
  }
  auto& list = objects.Settled();
  if (index >= static_cast<int>(list.size())) {
    raw->siblingIndex_ = static_cast<int>(list.size());
    list.push_back(std::move(go));
  } else {
    // Inserting shifts the later siblings up by one, so they are renumbered from this slot.
    list.insert(list.begin() + index, std::move(go));
    Renumber(list, static_cast<size_t>(index));
  }
}

// Hands ownership to the caller; dropping the result frees the whole tree. Null when the object is
// in no list or its recorded slot holds something else.
std::unique_ptr<GameObject> World::Detach(GameObject* go) {
  ObjectList* list = go->parent_ ? &go->parent_->children_ : (go->scene_ ? &go->scene_->roots_ : nullptr);
  if (!list) return nullptr;
  auto at = static_cast<size_t>(go->siblingIndex_);
  if (list->AtSlot(at) != go) return nullptr;
  auto owned = list->Take(at);
  go->parent_ = nullptr;
  go->scene_ = nullptr;
  return owned;
}

void World::MoveToSurvivors(GameObject* root) {
  if (root->scene_ == survivors_.get()) return;
  auto owned = Detach(root);
  if (!owned) return;
  owned->scene_ = survivors_.get();
  // The current size is the slot the object is about to take: with three survivors it gets 3.
  owned->siblingIndex_ = static_cast<int>(survivors_->roots_.Settled().size());
  survivors_->roots_.Settled().push_back(std::move(owned));
}

void World::OnComponentAttached(Component* c) {
  GameObject* go = c->gameObject_;
  // A component on an inactive object is left asleep until Activate reaches it.
  if (!go->activeInHierarchy_) return;
  // Set before the call, so that a nested activation from within Awake does not wake it again.
  c->awoken_ = true;
  CallSafe(c, &Component::Awake, "Awake");
  // Awake may have disabled the component, deactivated or destroyed its object, or already led to
  // registration, so each is checked again.
  if (c->enabled_ && go->activeInHierarchy_ && !c->destroyMarked_ && !c->registered_ && !Doomed(go)) {
    Register(c);
    CallSafe(c, &Component::OnEnable, "OnEnable");
  }
}

// Bit p of steps_ puts the component in pass p, and regIndex_ remembers its slot there for direct
// removal.
void World::Register(Component* c) {
  c->registered_ = true;
  for (int p = 0; p < kPasses; ++p) {
    if (!(c->steps_ & (1u << p))) continue;
    c->regIndex_[p] = static_cast<int>(updates_[p].size());
    updates_[p].push_back(c);
  }
  // startPending_ prevents a second queue entry when the component is disabled and enabled again
  // before it has started.
  if (!c->started_ && !c->startPending_) {
    c->startPending_ = true;
    startQueue_.emplace_back(c);
  }
  if (!c->started_) startsReady_ = true;
}

// Leaves a null in each pass list instead of erasing, so a walk in progress keeps its place.
// Outside a walk the lists are squeezed once a pass has more than 32 holes that make up over half
// of it: 41 holes among 80 slots trigger it, 40 do not.
void World::Unregister(Component* c) {
  if (!c->registered_) return;
  c->registered_ = false;
  for (int p = 0; p < kPasses; ++p) {
    int at = c->regIndex_[p];
    auto& list = updates_[p];
    if (at >= 0 && at < static_cast<int>(list.size()) && list[static_cast<size_t>(at)] == c) {
      list[static_cast<size_t>(at)] = nullptr;
      ++removed_[p];
    }
    c->regIndex_[p] = -1;
  }
  // A task stops with its owner.
  for (auto& t : c->tasks_) t->stopped = true;
  c->tasks_.clear();
  // Squeezed when half are holes, so that enabling and disabling outside frames stays
  // bounded and a mass removal costs one pass.
  if (iterating_ == 0)
    for (int p = 0; p < kPasses; ++p)
      if (removed_[p] > 32 && removed_[p] * 2 > updates_[p].size()) Compact();
}

// Keeps the order and updates regIndex_: [A, null, B] becomes [A, B] with B at 1. Entries move
// down, so no walk may be relying on its index at this point.
void World::Compact() {
  for (int p = 0; p < kPasses; ++p) {
    if (removed_[p] == 0) continue;
    auto& list = updates_[p];
    size_t out = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      Component* c = list[i];
      if (!c) continue;
      c->regIndex_[p] = static_cast<int>(out);
      list[out++] = c;
    }
    list.resize(out);
    removed_[p] = 0;
  }
}

void World::Index(Component* c) {
  // A component without a type id of its own is filed under plain Component.
  if (c->typeId_ < 0) c->typeId_ = component_types::IdOf<Component>();
  auto id = static_cast<size_t>(c->typeId_);
  if (live_.size() <= id) live_.resize(id + 1);
  c->typeSlot_ = static_cast<int>(live_[id].size());
  live_[id].push_back(c);
}

void World::Unindex(Component* c) {
  if (c->typeSlot_ < 0) return;
  auto& bucket = live_[static_cast<size_t>(c->typeId_)];
  auto at = static_cast<size_t>(c->typeSlot_);
  if (at < bucket.size() && bucket[at] == c) {
    // The last entry fills the gap, so removal takes constant time but bucket order means nothing:
    // removing A from [A, B, C] leaves [C, B]. SortInTreeOrder restores a meaningful order.
    bucket[at] = bucket.back();
    bucket[at]->typeSlot_ = static_cast<int>(at);
    bucket.pop_back();
  }
  // Must follow the swap, which writes a slot back to `c` itself when it was the last entry.
  c->typeSlot_ = -1;
}

// The result is the shared found_ buffer, overwritten by the next call, and it comes in bucket
// order. An id beyond live_ has had no instance indexed, so it is skipped.
std::vector<Component*>& World::Collect(const std::vector<int>& types, bool includeInactive) const {
  found_.clear();
  for (int id : types) {
    if (static_cast<size_t>(id) >= live_.size()) continue;
    for (Component* c : live_[static_cast<size_t>(id)]) {
      if (c->destroyMarked_) continue;
      const GameObject* go = c->gameObject_;
      if (!includeInactive && !go->activeInHierarchy_) continue;
      const GameObject* root = go;
      while (root->parent_) root = root->parent_;
      // Only what a walk from the loaded scenes' roots reaches.
      if (root->scene_ != active_.get() && root->scene_ != survivors_.get()) continue;
      found_.push_back(c);
    }
  }
  return found_;
}

void World::SortInTreeOrder(std::vector<Component*>& found) const {
  if (found.size() < 2) return;
  // Each component's path from its scene: the scene, the sibling place (+1) of each
  // object from the root down, then 0 and its place on its object, so that an object's
  // components come before its children, as in a walk of the tree.
  keys_.clear();
  paths_.clear();
  for (Component* c : found) {
    auto begin = static_cast<uint32_t>(paths_.size());
    const GameObject* go = c->gameObject_;
    uint32_t slot = 0;
    while (go->components_[slot].get() != c) ++slot;
    // The path is written backwards, from component to scene, then reversed. The component in slot
    // 1 of the third child of the active scene's first root gives 0, 1, 3, 0, 1. A component in
    // slot 0 on that root gives 0, 1, 0, 0 and sorts earlier, because 0 is below any child's
    // place.
    paths_.push_back(slot);
    paths_.push_back(0);
    const GameObject* g = go;
    for (; g->parent_; g = g->parent_) paths_.push_back(static_cast<uint32_t>(g->siblingIndex_) + 1);
    paths_.push_back(static_cast<uint32_t>(g->siblingIndex_) + 1);
    paths_.push_back(g->scene_ == active_.get() ? 0 : 1);
    std::reverse(paths_.begin() + begin, paths_.end());
    keys_.push_back({c, begin, static_cast<uint32_t>(paths_.size())});
  }
  // Taken only once all paths are written, since growth moves the buffer; until then the keys hold
  // offsets.
  const uint32_t* base = paths_.data();
  std::sort(keys_.begin(), keys_.end(), [base](const OrderKey& a, const OrderKey& b) {
    return std::lexicographical_compare(base + a.begin, base + a.end, base + b.begin, base + b.end);
  });
  for (size_t i = 0; i < keys_.size(); ++i) found[i] = keys_[i].c;
}

Component* World::FirstFound(std::vector<Component*>& found) const {
  if (found.empty()) return nullptr;
  if (found.size() > 1) SortInTreeOrder(found);
  return found.front();
}

void World::SetComponentEnabled(Component* c, bool on) {
  if (c->enabled_ == on) return;
  c->enabled_ = on;
  GameObject* go = c->gameObject_;
  // On an inactive object only the flag changes; Activate acts on it later.
  if (!go->activeInHierarchy_ || c->destroyMarked_) return;
  if (on) {
    if (!c->awoken_) {
      c->awoken_ = true;
      CallSafe(c, &Component::Awake, "Awake");
    }
    // Awake may have switched the component off again or deactivated its object.
    if (c->enabled_ && go->activeInHierarchy_ && !c->registered_) {
      Register(c);
      CallSafe(c, &Component::OnEnable, "OnEnable");
    }
  } else if (c->registered_) {
    // Unregistered before the handler, so an OnDisable that enables the component again can
    // register it afresh.
    Unregister(c);
    CallSafe(c, &Component::OnDisable, "OnDisable");
  }
}

void World::RefreshActive(GameObject* go) {
  bool parentActive = go->parent_ ? go->parent_->activeInHierarchy_ : true;
  // An object under construction stays asleep whatever its own flag says, so nothing wakes in a
  // half-built tree.
  bool want = parentActive && go->activeSelf_ && !go->building_;
  if (want && !go->activeInHierarchy_) Activate(go);
  else if (!want && go->activeInHierarchy_) Deactivate(go);
}

void World::Activate(GameObject* go) {
  // Set before any handler, so that a component added by one of them wakes at once through
  // OnComponentAttached.
  go->activeInHierarchy_ = true;
  // Index loops: a handler may add components or children.
  for (size_t i = 0; i < go->components_.size(); ++i) {
    if (!go->activeInHierarchy_) return;  // a handler deactivated us
    Component* c = go->components_[i].get();
    if (c->destroyMarked_) continue;
    // Waking happens on the first activation only; later ones go straight to OnEnable.
    if (!c->awoken_) {
      c->awoken_ = true;
      CallSafe(c, &Component::Awake, "Awake");
    }
    if (c->enabled_ && go->activeInHierarchy_ && !c->registered_ && !c->destroyMarked_ && !Doomed(go)) {
      Register(c);
      CallSafe(c, &Component::OnEnable, "OnEnable");
    }
  }
  for (size_t i = 0; i < go->children_.size(); ++i) {
    if (!go->activeInHierarchy_) return;
    GameObject* child = go->children_[i].get();
    // A child switched off by its own flag stays asleep together with everything below it.
    if (child->activeSelf_ && !child->building_ && !child->activeInHierarchy_) Activate(child);
  }
}

void World::Deactivate(GameObject* go) {
  go->activeInHierarchy_ = false;
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    if (c->registered_) {
      Unregister(c);
      CallSafe(c, &Component::OnDisable, "OnDisable");
    }
  }
  for (size_t i = 0; i < go->children_.size(); ++i) {
    GameObject* child = go->children_[i].get();
    // Children that are already inactive have had their OnDisable calls, so they are passed over.
    if (child->activeInHierarchy_) Deactivate(child);
  }
}

void World::MarkDestroy(GameObject* go) {
  if (go->destroyMarked_) return;
  go->destroyMarked_ = true;
  // The queue holds a Ref, not a bare pointer, so an object that dies before the flush can be
  // recognised and skipped.
  destroyQueue_.emplace_back(go);
}

void World::MarkDestroy(Component* c) {
  if (c->destroyMarked_) return;
  c->destroyMarked_ = true;
  destroyComponentQueue_.emplace_back(c);
}

// Runs the handlers and ends liveness but frees nothing; the memory stays until the owner's list
// lets the tree go.
void World::DisableAndDestroy(GameObject* go) {
  if (go->activeInHierarchy_) Deactivate(go);
  // Children first, so that a parent's OnDestroy still sees nothing half-gone above it.
  for (size_t i = 0; i < go->children_.size(); ++i) DisableAndDestroy(go->children_[i].get());
  for (auto& c : go->components_) {
    for (auto& t : c->tasks_) t->stopped = true;
    c->tasks_.clear();
    // A component that never woke gets no OnDestroy.
    if (c->awoken_) CallSafe(c.get(), &Component::OnDestroy, "OnDestroy");
    c->Token()->alive = false;
  }
  go->Token()->alive = false;
}

// Destroys at once, without the queue, so the caller must not use the object or its children
// afterwards.
void World::DestroyNow(GameObject* go) {
  if (!go->IsAlive()) return;
  DisableAndDestroy(go);
  auto owned = Detach(go);
  // `owned` frees the tree here.
}

void World::ReleaseDead(const std::vector<GameObject*>& dead) {
  // Each list that held a dead object is compacted once; the trees are freed after,
  // so that no destructor runs while a list is half moved.
  std::vector<ObjectList*> lists;
  for (GameObject* go : dead) {
    auto* list = go->parent_ ? &go->parent_->children_ : (go->scene_ ? &go->scene_->roots_ : nullptr);
    if (list) lists.push_back(list);
  }
  std::sort(lists.begin(), lists.end());
  // Ten dead siblings name the same list ten times; it should be compacted once.
  lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
  // Also keeps dead parents in memory until the loop ends, because a list still to be compacted
  // may belong to one of them.
  std::vector<std::unique_ptr<GameObject>> graveyard;
  for (ObjectList* objects : lists) {
    auto& list = objects->Settled();
    size_t out = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      auto& item = list[i];
      if (!item->IsAlive()) {
        item->parent_ = nullptr;
        item->scene_ = nullptr;
        graveyard.push_back(std::move(item));
        continue;
      }
      // Survivors slide down and take their new index: from [dead, B, dead, D], B gets 0 and D
      // gets 1.
      if (out != i) list[out] = std::move(item);
      list[out]->siblingIndex_ = static_cast<int>(out);
      ++out;
    }
    list.resize(out);
  }
  graveyard.clear();
}

void World::FlushDestroys() {
  // Destroy handlers may destroy more: loop until quiet.
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    // Moved out first, so that requests made by handlers land in a fresh queue for the next round
    // and do not disturb this loop.
    auto comps = std::move(destroyComponentQueue_);
    destroyComponentQueue_.clear();
    for (auto& ref : comps) {
      Component* c = ref.get();
      // The component has died since it was queued, for instance along with its object.
      if (!c) continue;
      GameObject* go = c->gameObject_;
      if (c->registered_) {
        Unregister(c);
        CallSafe(c, &Component::OnDisable, "OnDisable");
      }
      for (auto& t : c->tasks_) t->stopped = true;
      c->tasks_.clear();
      if (c->awoken_) CallSafe(c, &Component::OnDestroy, "OnDestroy");
      c->Token()->alive = false;
      // The slot is looked up only now, since the handlers above may have added components and
      // moved the storage. Erasing the entry frees the component.
      for (auto it = go->components_.begin(); it != go->components_.end(); ++it) {
        if (it->get() == c) {
          go->components_.erase(it);
          break;
        }
      }
    }
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    std::vector<GameObject*> dead;
    for (auto& ref : objs) {
      if (GameObject* go = ref.get()) {
        DisableAndDestroy(go);
        dead.push_back(go);
      }
    }
    ReleaseDead(dead);
  }
  // The holes left by all rounds are squeezed out in one pass.
  Compact();
}

// Visits the active scene's roots before the survivors and stops as soon as `fn` returns false.
void World::ForEachRoot(const std::function<bool(GameObject*)>& fn) const {
  for (auto* scene : {active_.get(), survivors_.get()})
    for (size_t i = 0; i < scene->roots_.size(); ++i)
      if (!fn(scene->roots_[i].get())) return;
}

GameObject* World::FindByName(const std::string& name) const {
  GameObject* found = nullptr;
  // Depth first, parent before children, so the first match in tree order wins. Returning true
  // means keep looking; an inactive object hides its whole subtree from the search.
  std::function<bool(GameObject*)> visit = [&](GameObject* g) {
    if (!g->activeInHierarchy()) return true;
    if (g->name() == name) {
      found = g;
      return false;
    }
    for (int i = 0; i < g->childCount(); ++i)
      if (!visit(g->child(i))) return false;
    return true;
  };
  ForEachRoot(visit);
  return found;
}

void World::BroadcastPause(bool paused) {
  for (auto* c : FindObjectsOfType<Component>())
    Guarded("OnApplicationPause in " + c->name(), [&] { c->OnApplicationPause(paused); });
}

void World::BroadcastQuit() {
  for (auto* c : FindObjectsOfType<Component>())
    Guarded("OnApplicationQuit in " + c->name(), [&] { c->OnApplicationQuit(); });
}

}  // namespace engine
