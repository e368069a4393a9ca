/*
 * Turns property names into small numbers shared by all materials, and reads and writes a
 * material's values through them. One mutex-guarded table hands the numbers out, so set-up code
 * can resolve a name once and frame steps can skip the lookup. A renderer draws with the shared
 * asset until material() gives it a copy of its own.
 */
#include "engine/render/material.h"

#include <mutex>
#include <unordered_map>

namespace engine {

namespace {

struct PropertyNames {
  std::mutex mutex;
  std::unordered_map<std::string, PropertyId> ids;
  std::vector<std::string> names;
};
PropertyNames& Names() {
  // Never deleted, so code running in static destructors can still look names up.
  static auto* n = new PropertyNames();
  return *n;
}

}  // namespace

PropertyId Material::PropertyToID(std::string_view property) {
  PropertyNames& n = Names();
  std::lock_guard lock(n.mutex);
  // The next id is the count of names so far, which makes it the index into `names` too: the first
  // name gets 0, the second 1.
  auto [it, added] = n.ids.try_emplace(std::string(property), static_cast<PropertyId>(n.names.size()));
  if (added) n.names.emplace_back(property);
  return it->second;
}

std::string Material::PropertyName(PropertyId id) {
  PropertyNames& n = Names();
  std::lock_guard lock(n.mutex);
  return id >= 0 && static_cast<size_t>(id) < n.names.size() ? n.names[static_cast<size_t>(id)] : std::string();
}

bool Material::HasProperty(PropertyId p) const { return Find(floats_, p) || Find(colors_, p) || Find(vectors_, p); }
float Material::GetFloat(PropertyId p) const {
  const float* v = Find(floats_, p);
  return v ? *v : 0.0f;
}
void Material::SetFloat(PropertyId p, float v) { Put(floats_, p, v); }
Color Material::GetColor(PropertyId p) const {
  const Color* v = Find(colors_, p);
  return v ? *v : Color{0, 0, 0, 0};
}
void Material::SetColor(PropertyId p, Color v) { Put(colors_, p, v); }
Vec4 Material::GetVector(PropertyId p) const {
  const Vec4* v = Find(vectors_, p);
  return v ? *v : Vec4{};
}
void Material::SetVector(PropertyId p, Vec4 v) { Put(vectors_, p, v); }

Material* Renderer::material() {
  // With no shared material the copy starts empty. After the copy, changes to the shared one no
  // longer reach this renderer.
  if (!own_) own_ = std::make_shared<Material>(sharedMaterial ? *sharedMaterial : Material());
  return own_.get();
}

Color Renderer::MaterialTint() const {
  const Material* m = drawnMaterial();
  static const PropertyId kColor = Material::PropertyToID("_Color");
  if (!m || !m->HasProperty(kColor)) return {1, 1, 1, 1};
  return m->GetColor(kColor);
}

}  // namespace engine
