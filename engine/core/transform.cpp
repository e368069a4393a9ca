#include <cmath>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace engine {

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

}  // namespace engine
