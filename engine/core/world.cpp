#include "engine/core/world.h"

#include <algorithm>
#include <exception>
#include <unordered_map>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/prefs/player_prefs.h"

namespace engine {

namespace {

int gBuildDepth = 0;

template <typename F>
void Guarded(const char* what, const std::string& who, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Exception("{} in {}: {}", what, who, e.what());
  } catch (...) {
    Log::Exception("{} in {}: unknown exception", what, who);
  }
}

std::unordered_map<std::string, SceneManager::Builder>& SceneRegistry() {
  static std::unordered_map<std::string, SceneManager::Builder> r;
  return r;
}

std::unordered_map<std::string, Templates::Builder>& TemplateRegistry() {
  static std::unordered_map<std::string, Templates::Builder> r;
  return r;
}

// An object on its way out (itself or an ancestor marked for destroy) is enabled,
// started and stepped no more: a duplicate that removes itself in its wake must not run.
bool Doomed(const GameObject* go) {
  for (; go; go = go->parent())
    if (go->IsDestroyMarked()) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------- Transform

Transform* Transform::parent() const {
  return owner_->parent_ ? &owner_->parent_->transform_ : nullptr;
}

Vec3 Transform::position() const { return parent() ? parent()->TransformPoint(localPosition_) : localPosition_; }

float Transform::rotation() const { return parent() ? parent()->rotation() + localRotation_ : localRotation_; }

Vec3 Transform::lossyScale() const {
  return parent() ? Vec3::Scale(parent()->lossyScale(), localScale_) : localScale_;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 s = lossyScale();
  float r = rotation() * kDeg2Rad;
  float c = std::cos(r), sn = std::sin(r);
  Vec3 scaled{local.x * s.x, local.y * s.y, local.z * s.z};
  Vec3 p = position();
  return {p.x + scaled.x * c - scaled.y * sn, p.y + scaled.x * sn + scaled.y * c, p.z + scaled.z};
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 s = lossyScale();
  float r = -rotation() * kDeg2Rad;
  float c = std::cos(r), sn = std::sin(r);
  Vec3 d = world - position();
  Vec3 rot{d.x * c - d.y * sn, d.x * sn + d.y * c, d.z};
  auto safe = [](float v, float k) { return std::fabs(k) > 1e-9f ? v / k : 0.0f; };
  return {safe(rot.x, s.x), safe(rot.y, s.y), safe(rot.z, s.z)};
}

void Transform::setPosition(Vec3 p) { localPosition_ = parent() ? parent()->InverseTransformPoint(p) : p; }

void Transform::setRotation(float degrees) {
  localRotation_ = parent() ? degrees - parent()->rotation() : degrees;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject* np = newParent ? newParent->owner_ : nullptr;
  if (np == owner_->parent_) return;
  for (GameObject* g = np; g; g = g->parent_)
    if (g == owner_) return;  // would make a cycle
  Vec3 wp = position();
  float wr = rotation();
  Vec3 ws = lossyScale();
  World& w = World::Get();
  auto owned = w.Detach(owner_);
  w.Adopt(std::move(owned), np);
  if (worldPositionStays) {
    setPosition(wp);
    setRotation(wr);
    Vec3 ps = parent() ? parent()->lossyScale() : Vec3{1, 1, 1};
    auto div = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
    localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
  }
  w.RefreshActive(owner_);
}

int Transform::childCount() const { return owner_->childCount(); }

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= owner_->childCount()) return nullptr;
  return &owner_->child(index)->transform_;
}

Transform* Transform::Find(const std::string& path) const {
  const GameObject* cur = owner_;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const GameObject* next = nullptr;
    for (int i = 0; i < cur->childCount(); ++i) {
      if (cur->child(i)->name() == part) {
        next = cur->child(i);
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(&cur->transform_);
}

int Transform::GetSiblingIndex() const {
  const auto* list = owner_->parent_ ? &owner_->parent_->children_
                                     : (owner_->scene_ ? &owner_->scene_->roots_ : nullptr);
  if (!list) return 0;
  for (size_t i = 0; i < list->size(); ++i)
    if ((*list)[i].get() == owner_) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  auto* list = owner_->parent_ ? &owner_->parent_->children_
                               : (owner_->scene_ ? &owner_->scene_->roots_ : nullptr);
  if (!list) return;
  int cur = GetSiblingIndex();
  auto item = std::move((*list)[static_cast<size_t>(cur)]);
  list->erase(list->begin() + cur);
  int n = static_cast<int>(list->size());
  if (index < 0) index = 0;
  if (index > n) index = n;  // past the end means last
  list->insert(list->begin() + index, std::move(item));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// ---------------------------------------------------------------- Component

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }

void Component::setEnabled(bool on) { World::Get().SetComponentEnabled(this, on); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && registered_;
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(std::string name) : name_(std::move(name)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, GameObject* parent) {
  auto go = std::unique_ptr<GameObject>(new GameObject(name));
  GameObject* raw = go.get();
  raw->building_ = gBuildDepth > 0;
  World::Get().Adopt(std::move(go), parent);
  World::Get().RefreshActive(raw);
  return raw;
}

Scene* GameObject::scene() const {
  const GameObject* g = this;
  while (g->parent_) g = g->parent_;
  return g->scene_;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  World::Get().RefreshActive(this);
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  World::Get().OnComponentAttached(raw);
}

void Destroy(GameObject* object) {
  if (object) World::Get().MarkDestroy(object);
}
void Destroy(Component* component) {
  if (component) World::Get().MarkDestroy(component);
}
void DestroyImmediate(GameObject* object) {
  if (object) World::Get().DestroyNow(object);
}
void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  while (object->parent()) object = object->parent();
  World::Get().MoveToSurvivors(object);
}

// ---------------------------------------------------------------- BuildScope

BuildScope::BuildScope() { ++gBuildDepth; }
BuildScope::~BuildScope() { --gBuildDepth; }
bool BuildScope::Active() { return gBuildDepth > 0; }

// ---------------------------------------------------------------- World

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

void World::SetClock(std::shared_ptr<Clock> clock) {
  clock_ = std::move(clock);
  lastFrameReal_ = realStart_ = clock_->Now();
}

ManualClock* World::manualClock() const { return dynamic_cast<ManualClock*>(clock_.get()); }

void World::Reset() {
  pendingLoads_.clear();
  for (auto* scene : {active_.get(), survivors_.get()}) {
    while (!scene->roots_.empty()) DestroyNow(scene->roots_.back().get());
  }
  active_ = std::make_unique<Scene>("Untitled");
  updates_.clear();
  startQueue_.clear();
  for (auto& t : tasks_) t->stopped = true;
  tasks_.clear();
  destroyQueue_.clear();
  destroyComponentQueue_.clear();
  hooks_.clear();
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
  hooks_.push_back({id, phase, std::move(hook)});
  return id;
}

void World::RemovePhaseHook(int id) {
  for (auto& h : hooks_)
    if (h.id == id) h.fn = nullptr;
}

void World::RunHooks(FramePhase phase) {
  for (size_t i = 0; i < hooks_.size(); ++i) {
    if (hooks_[i].phase != phase || !hooks_[i].fn) continue;
    auto fn = hooks_[i].fn;  // the hook may add hooks
    Guarded("frame hook", "engine", fn);
  }
  std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });
}

void World::CallSafe(Component* c, void (Component::*fn)(), const char* what) {
  // The name is only looked at when something throws: nothing is built per call.
  try {
    (c->*fn)();
  } catch (const std::exception& e) {
    Log::Exception("{} in {}: {}", what, c->gameObject_ ? c->gameObject_->name() : "?", e.what());
  } catch (...) {
    Log::Exception("{} in {}: unknown exception", what, c->gameObject_ ? c->gameObject_->name() : "?");
  }
}

void World::Adopt(std::unique_ptr<GameObject> go, GameObject* parent, int index) {
  GameObject* raw = go.get();
  raw->parent_ = parent;
  auto& list = parent ? parent->children_ : active_->roots_;
  raw->scene_ = parent ? nullptr : active_.get();
  if (index < 0 || index > static_cast<int>(list.size())) {
    list.push_back(std::move(go));
  } else {
    list.insert(list.begin() + index, std::move(go));
  }
}

std::unique_ptr<GameObject> World::Detach(GameObject* go) {
  auto* list = go->parent_ ? &go->parent_->children_ : (go->scene_ ? &go->scene_->roots_ : nullptr);
  if (!list) return nullptr;
  for (auto it = list->begin(); it != list->end(); ++it) {
    if (it->get() == go) {
      auto owned = std::move(*it);
      list->erase(it);
      go->parent_ = nullptr;
      go->scene_ = nullptr;
      return owned;
    }
  }
  return nullptr;
}

void World::MoveToSurvivors(GameObject* root) {
  if (root->scene_ == survivors_.get()) return;
  auto owned = Detach(root);
  if (!owned) return;
  owned->scene_ = survivors_.get();
  survivors_->roots_.push_back(std::move(owned));
}

void World::OnComponentAttached(Component* c) {
  GameObject* go = c->gameObject_;
  if (!go->activeInHierarchy_) return;
  c->awoken_ = true;
  CallSafe(c, &Component::Awake, "Awake");
  if (c->enabled_ && go->activeInHierarchy_ && !c->destroyMarked_ && !c->registered_ && !Doomed(go)) {
    Register(c);
    CallSafe(c, &Component::OnEnable, "OnEnable");
  }
}

void World::Register(Component* c) {
  c->registered_ = true;
  c->regIndex_ = static_cast<int>(updates_.size());
  updates_.push_back(c);
  if (!c->started_ && !c->startPending_) {
    c->startPending_ = true;
    startQueue_.emplace_back(c);
  }
}

void World::Unregister(Component* c) {
  if (!c->registered_) return;
  c->registered_ = false;
  if (c->regIndex_ >= 0 && c->regIndex_ < static_cast<int>(updates_.size()) && updates_[c->regIndex_] == c) {
    updates_[c->regIndex_] = nullptr;
    updatesDirty_ = true;
  }
  c->regIndex_ = -1;
  // A task stops with its owner.
  for (auto& t : c->tasks_) t->stopped = true;
  c->tasks_.clear();
  if (iterating_ == 0) Compact();
}

void World::Compact() {
  if (!updatesDirty_) return;
  size_t out = 0;
  for (size_t i = 0; i < updates_.size(); ++i) {
    Component* c = updates_[i];
    if (!c) continue;
    c->regIndex_ = static_cast<int>(out);
    updates_[out++] = c;
  }
  updates_.resize(out);
  updatesDirty_ = false;
}

void World::SetComponentEnabled(Component* c, bool on) {
  if (c->enabled_ == on) return;
  c->enabled_ = on;
  GameObject* go = c->gameObject_;
  if (!go->activeInHierarchy_ || c->destroyMarked_) return;
  if (on) {
    if (!c->awoken_) {
      c->awoken_ = true;
      CallSafe(c, &Component::Awake, "Awake");
    }
    if (c->enabled_ && go->activeInHierarchy_ && !c->registered_) {
      Register(c);
      CallSafe(c, &Component::OnEnable, "OnEnable");
    }
  } else if (c->registered_) {
    Unregister(c);
    CallSafe(c, &Component::OnDisable, "OnDisable");
  }
}

void World::RefreshActive(GameObject* go) {
  bool parentActive = go->parent_ ? go->parent_->activeInHierarchy_ : true;
  bool want = parentActive && go->activeSelf_ && !go->building_;
  if (want && !go->activeInHierarchy_) Activate(go);
  else if (!want && go->activeInHierarchy_) Deactivate(go);
}

void World::Activate(GameObject* go) {
  go->activeInHierarchy_ = true;
  // Index loops: a handler may add components or children.
  for (size_t i = 0; i < go->components_.size(); ++i) {
    if (!go->activeInHierarchy_) return;  // a handler deactivated us
    Component* c = go->components_[i].get();
    if (c->destroyMarked_) continue;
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
    if (child->activeInHierarchy_) Deactivate(child);
  }
}

void World::MarkDestroy(GameObject* go) {
  if (go->destroyMarked_) return;
  go->destroyMarked_ = true;
  destroyQueue_.emplace_back(go);
}

void World::MarkDestroy(Component* c) {
  if (c->destroyMarked_) return;
  c->destroyMarked_ = true;
  destroyComponentQueue_.emplace_back(c);
}

void World::DisableAndDestroy(GameObject* go) {
  if (go->activeInHierarchy_) Deactivate(go);
  // Children first, so that a parent's OnDestroy still sees nothing half-gone above it.
  for (size_t i = 0; i < go->children_.size(); ++i) DisableAndDestroy(go->children_[i].get());
  for (auto& c : go->components_) {
    for (auto& t : c->tasks_) t->stopped = true;
    c->tasks_.clear();
    if (c->awoken_) CallSafe(c.get(), &Component::OnDestroy, "OnDestroy");
    c->Token()->alive = false;
  }
  go->Token()->alive = false;
}

void World::DestroyNow(GameObject* go) {
  if (!go->IsAlive()) return;
  DisableAndDestroy(go);
  auto owned = Detach(go);
  Compact();
  // `owned` frees the tree here.
}

void World::FlushDestroys() {
  // Destroy handlers may destroy more: loop until quiet.
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    auto comps = std::move(destroyComponentQueue_);
    destroyComponentQueue_.clear();
    for (auto& ref : comps) {
      Component* c = ref.get();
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
      for (auto it = go->components_.begin(); it != go->components_.end(); ++it) {
        if (it->get() == c) {
          go->components_.erase(it);
          break;
        }
      }
    }
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& ref : objs)
      if (GameObject* go = ref.get()) DestroyNow(go);
  }
  Compact();
}

// ---------------------------------------------------------------- the frame

void World::RunStarts() {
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

void World::RunUpdates(int which) {
  ++iterating_;
  const size_t n = updates_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updates_[i];
    if (!c || !c->started_ || c->destroyMarked_ || c->gameObject_->destroyMarked_) continue;
    switch (which) {
      case 0: CallSafe(c, &Component::FixedUpdate, "FixedUpdate"); break;
      case 1: CallSafe(c, &Component::Update, "Update"); break;
      default: CallSafe(c, &Component::LateUpdate, "LateUpdate"); break;
    }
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
    RunUpdates(0);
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
  RunUpdates(1);
  RunTasks();
  RunHooks(FramePhase::Animation);
  RunHooks(FramePhase::Tweens);
  RunUpdates(2);
  RunHooks(FramePhase::PreRender);
  FlushDestroys();
  // Scene loads asked for during the frame happen now, between frames.
  for (size_t i = 0; i < pendingLoads_.size(); ++i) {
    PendingLoad& p = pendingLoads_[i];
    if (p.async && p.op && p.op->progress() < 0.9f - 1e-4f) {
      p.op->SetProgress(std::min(0.9f, p.op->progress() + 0.3f));
      continue;
    }
    auto load = p;
    p.name.clear();
    LoadSceneNow(load.name);
    if (load.op) {
      load.op->SetProgress(1.0f);
      load.op->Finish(true);
    }
  }
  std::erase_if(pendingLoads_, [](const PendingLoad& p) { return p.name.empty(); });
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

void World::ForEachRoot(const std::function<bool(GameObject*)>& fn) const {
  for (auto* scene : {active_.get(), survivors_.get()})
    for (size_t i = 0; i < scene->roots_.size(); ++i)
      if (!fn(scene->roots_[i].get())) return;
}

GameObject* World::FindByName(const std::string& name) const {
  GameObject* found = nullptr;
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
    Guarded("OnApplicationPause", c->name(), [&] { c->OnApplicationPause(paused); });
}

void World::BroadcastQuit() {
  for (auto* c : FindObjectsOfType<Component>())
    Guarded("OnApplicationQuit", c->name(), [&] { c->OnApplicationQuit(); });
}

// ---------------------------------------------------------------- scenes

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> cb) {
  if (done_) {
    cb(*this);
    return;
  }
  callbacks_.push_back(std::move(cb));
}

void AsyncOperation::Finish(bool ok) {
  if (done_) return;
  done_ = true;
  succeeded_ = ok;
  auto cbs = std::move(callbacks_);
  for (auto& cb : cbs) Guarded("async completion", "engine", [&] { cb(*this); });
}

void World::LoadSceneNow(const std::string& name) {
  auto it = SceneRegistry().find(name);
  if (it == SceneRegistry().end()) {
    Log::Error("Scene '{}' couldn't be loaded because it has not been registered", name);
    return;
  }
  while (!active_->roots_.empty()) DestroyNow(active_->roots_.back().get());
  active_ = std::make_unique<Scene>(name);
  std::vector<GameObject*> roots;
  {
    BuildScope scope;
    Guarded("scene build", name, [&] { it->second(*active_); });
  }
  // Wake and enable the whole scene before any of it starts.
  for (size_t i = 0; i < active_->roots_.size(); ++i) roots.push_back(active_->roots_[i].get());
  for (auto* r : roots) {
    Ref<GameObject> ref(r);
    if (ref) FinishBuild(r);
  }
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
    op->Finish(false);
    return op;
  }
  World::Get().RequestSceneLoad(name, op, true);
  return op;
}

Scene* SceneManager::ActiveScene() { return World::Get().activeScene(); }

// ---------------------------------------------------------------- templates

void Templates::Register(const std::string& name, Builder builder) {
  TemplateRegistry()[name] = std::move(builder);
}
bool Templates::Exists(const std::string& name) { return TemplateRegistry().count(name) > 0; }
void Templates::ClearRegistry() { TemplateRegistry().clear(); }

void World::FinishBuild(GameObject* root) {
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->building_ = false;
    for (int i = 0; i < g->childCount(); ++i) stack.push_back(g->child(i));
  }
  RefreshActive(root);
}

static GameObject* BuildTemplate(const std::string& name, GameObject* parent, const Vec3* pos, float rot) {
  auto it = TemplateRegistry().find(name);
  if (it == TemplateRegistry().end()) {
    Log::Error("Instantiate: no template named '{}'", name);
    return nullptr;
  }
  GameObject* root = nullptr;
  {
    BuildScope scope;
    root = GameObject::Create(name, parent);
    if (pos) {
      root->transform().setPosition(*pos);
      root->transform().setRotation(rot);
    }
    Guarded("template build", name, [&] { it->second(*root); });
  }
  if (!BuildScope::Active()) World::Get().FinishBuild(root);
  return root;
}

GameObject* Templates::Instantiate(const std::string& name, GameObject* parent) {
  return BuildTemplate(name, parent, nullptr, 0);
}

GameObject* Templates::Instantiate(const std::string& name, Vec3 position, float rotation, GameObject* parent) {
  return BuildTemplate(name, parent, &position, rotation);
}

std::shared_ptr<Templates::InstantiateOperation> Templates::InstantiateAsync(
    const std::string& address, GameObject* parent, std::function<void(GameObject*)> onDone) {
  auto op = std::make_shared<InstantiateOperation>();
  Ref<GameObject> parentRef(parent);
  bool hadParent = parent != nullptr;
  // Completes on the next frame's input phase, as an asset system's callback would.
  auto hookId = std::make_shared<int>(0);
  *hookId = World::Get().AddPhaseHook(FramePhase::Input, [=]() {
    World::Get().RemovePhaseHook(*hookId);
    if (!Exists(address)) {
      Log::Error("InstantiateAsync: unknown address '{}'", address);
      op->Finish(false);
      if (onDone) onDone(nullptr);
      return;
    }
    if (hadParent && !parentRef) {
      Log::Warning("InstantiateAsync: parent of '{}' was destroyed before it completed", address);
      op->Finish(false);
      if (onDone) onDone(nullptr);
      return;
    }
    GameObject* go = Instantiate(address, parentRef.get());
    op->result_ = go;
    op->SetProgress(1.0f);
    op->Finish(go != nullptr);
    if (onDone) onDone(go);
  });
  return op;
}

}  // namespace engine
