/*
 * Implements the non-template half of game objects and components: creation, activation, child
 * lists, destruction and build scopes. Lifecycle changes go through the world: the code here first
 * sets the object's own fields, then has the world adopt, index, refresh or mark it. Build scopes
 * share one depth counter; objects created while it is above zero are flagged as building, and
 * Wake hands their root to the world.
 */
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"

namespace engine {

void DeadRefFailure() {
  Log::Exception("a reference to a destroyed object was dereferenced");
  std::abort();
}

namespace {
int gBuildDepth = 0;  // open build scopes: objects made inside wake when their tree is done
}  // namespace

// By now the derived class is already destroyed, so only Component's own fields can be used to
// find the index entry.
Component::~Component() { World::Get().Unindex(this); }

const std::string& Component::name() const { return gameObject_->name(); }

void Component::setEnabled(bool on) { World::Get().SetComponentEnabled(this, on); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && registered_;
}

// Compacts in place and keeps the order: [a, hole, b] becomes [a, b], and b's sibling index goes
// from 2 to 1. Items before the first hole are not touched.
std::vector<ObjectList::Item>& ObjectList::Squeezed() const {
  size_t out = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (!items_[i]) continue;
    if (out != i) {
      items_[out] = std::move(items_[i]);
      items_[out]->siblingIndex_ = static_cast<int>(out);
    }
    ++out;
  }
  items_.resize(out);
  holes_ = 0;
  return items_;
}

// The slot must be in range and hold an object. The caller becomes its owner.
ObjectList::Item ObjectList::Take(size_t slot) {
  Item owned = std::move(items_[slot]);
  if (slot + 1 < items_.size()) {
    ++holes_;
    return owned;
  }
  // From the end nothing is left behind, nor any holes before it.
  items_.pop_back();
  // With [a, hole, c], taking slot 2 removes c and then the hole, so the count falls back to 0.
  while (!items_.empty() && !items_.back()) {
    items_.pop_back();
    --holes_;
  }
  return owned;
}

GameObject::GameObject(std::string name) : name_(std::move(name)) {}
GameObject::~GameObject() {
  // Components, then children, while the object's own fields are all still there.
  components_.clear();
  children_.clear();
}

GameObject* GameObject::Create(const std::string& name, GameObject* parent) {
  auto go = std::unique_ptr<GameObject>(new GameObject(name));
  GameObject* raw = go.get();
  // Set before the world sees the object, so that adoption and the refresh already know it is
  // being built.
  raw->building_ = gBuildDepth > 0;
  World::Get().Adopt(std::move(go), parent);
  World::Get().RefreshActive(raw);
  return raw;
}

GameObject* GameObject::child(int index) const {
  if (index < 0 || index >= childCount()) {
    Log::Error("GameObject '{}': no child {} of {}", name_, index, childCount());
    return nullptr;
  }
  return children_[static_cast<size_t>(index)].get();
}

// Only roots carry a scene, so the answer is read at the top of the tree.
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
  // The owner must be set and the component stored before the world is told, since its handlers
  // may run at once and look up their siblings.
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  World::Get().Index(raw);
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

BuildScope::BuildScope() { ++gBuildDepth; }
BuildScope::~BuildScope() { --gBuildDepth; }
bool BuildScope::Active() { return gBuildDepth > 0; }
void BuildScope::Wake(GameObject* root) {
  if (root) World::Get().FinishBuild(root);
}

}  // namespace engine
