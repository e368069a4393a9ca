/*
 * Places an object in the world through its chain of parents and edits the order and parentage of
 * the object tree. World-space reads go through a cached pose whose sine and cosine are refreshed
 * separately behind their own dirty flags. Tree edits use World's Detach, Adopt and Renumber,
 * which keep siblingIndex_ in step with the slot in the owning list.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace engine {

void Transform::MarkChildrenDirty() {
  for (auto& child : owner_->children_) {
    Transform& t = child->transform_;
    // A child that is already dirty is skipped and its version stays as it is.
    if (!t.dirty_) {
      ++t.version_;
      t.MarkDirty();
    }
  }
}

void Transform::RefreshTurn() const {
  const Pose& p = pose();
  float r = p.rotation * kDeg2Rad;
  pose_.cos = std::cos(r);
  pose_.sin = std::sin(r);
  turnDirty_ = false;
}

void Transform::RefreshInverse() const {
  const Pose& p = pose();
  // The negated angle undoes the turn: at 90 degrees invCos is about 0 and invSin is -1.
  float r = -p.rotation * kDeg2Rad;
  pose_.invCos = std::cos(r);
  pose_.invSin = std::sin(r);
  inverseDirty_ = false;
}


float Transform::rotation() const { return parent() ? pose().rotation : localRotation_; }

Vec3 Transform::lossyScale() const { return parent() ? pose().scale : localScale_; }

// Scales, then turns about z, then shifts. Local (1, 0, 0) with scale 2, rotation 90 and position
// (10, 5, 0) gives (10, 7, 0).
Vec3 Transform::TransformPoint(Vec3 local) const {
  const Pose& p = turnedPose();
  Vec3 scaled{local.x * p.scale.x, local.y * p.scale.y, local.z * p.scale.z};
  return {p.position.x + scaled.x * p.cos - scaled.y * p.sin, p.position.y + scaled.x * p.sin + scaled.y * p.cos,
          p.position.z + scaled.z};
}

void Transform::setRotation(float degrees) {
  // A world angle of 90 under a parent at 30 is stored as 60; the result is not wrapped.
  localRotation_ = parent() ? degrees - parent()->rotation() : degrees;
  Changed();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject* np = newParent ? newParent->owner_ : nullptr;
  if (np == owner_->parent_) return;
  for (GameObject* g = np; g; g = g->parent_)
    if (g == owner_) return;  // would make a cycle
  // Read before the detach, while the old parent still defines the world pose.
  Vec3 wp = position();
  float wr = rotation();
  Vec3 ws = lossyScale();
  World& w = World::Get();
  auto owned = w.Detach(owner_);
  w.Adopt(std::move(owned), np);
  ++version_;
  MarkDirty();
  if (worldPositionStays) {
    setPosition(wp);
    setRotation(wr);
    Vec3 ps = parent() ? parent()->lossyScale() : Vec3{1, 1, 1};
    // A parent scale near zero cannot be divided out, so the world value is kept: 6 under 3 gives
    // 2, 6 under 0 stays 6.
    auto div = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
    localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    Changed();
  }
  // Last, because the wake and enable handlers it may run should see the final parent and pose.
  w.RefreshActive(owner_);
}

int Transform::childCount() const { return owner_->childCount(); }

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= owner_->childCount()) return nullptr;
  return &owner_->child(index)->transform_;
}

// Walks one child level per part of the path. Only the first child with a matching name is
// followed, without backtracking; an empty part, as in "a/", looks for a child with an empty name.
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
  const ObjectList* objects = owner_->parent_ ? &owner_->parent_->children_
                                              : (owner_->scene_ ? &owner_->scene_->roots_ : nullptr);
  if (!objects) return 0;
  objects->Settled();  // the slot is the index once the holes before it are gone
  return owner_->siblingIndex_;
}

void Transform::SetSiblingIndex(int index) {
  ObjectList* objects = owner_->parent_ ? &owner_->parent_->children_
                                        : (owner_->scene_ ? &owner_->scene_->roots_ : nullptr);
  if (!objects) return;
  int cur = GetSiblingIndex();
  auto* list = &objects->Settled();
  auto item = std::move((*list)[static_cast<size_t>(cur)]);
  // The index counts places after this removal: moving A to 1 in [A, B, C] gives [B, A, C].
  list->erase(list->begin() + cur);
  int n = static_cast<int>(list->size());
  if (index < 0) index = 0;
  if (index > n) index = n;  // past the end means last
  list->insert(list->begin() + index, std::move(item));
  // Slots below the lower of the two places did not move.
  World::Renumber(*list, static_cast<size_t>(std::min(cur, index)));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

}  // namespace engine
