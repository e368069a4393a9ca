#include "engine/render/material.h"

namespace engine {

bool Material::HasProperty(const std::string& p) const {
  return floats_.count(p) || colors_.count(p) || vectors_.count(p);
}
float Material::GetFloat(const std::string& p) const {
  auto it = floats_.find(p);
  return it == floats_.end() ? 0.0f : it->second;
}
void Material::SetFloat(const std::string& p, float v) { floats_[p] = v; }
Color Material::GetColor(const std::string& p) const {
  auto it = colors_.find(p);
  return it == colors_.end() ? Color{0, 0, 0, 0} : it->second;
}
void Material::SetColor(const std::string& p, Color v) { colors_[p] = v; }
Vec4 Material::GetVector(const std::string& p) const {
  auto it = vectors_.find(p);
  return it == vectors_.end() ? Vec4{} : it->second;
}
void Material::SetVector(const std::string& p, Vec4 v) { vectors_[p] = v; }

Material* Renderer::material() {
  if (!own_) own_ = std::make_shared<Material>(sharedMaterial ? *sharedMaterial : Material());
  return own_.get();
}

Color Renderer::MaterialTint() const {
  const Material* m = drawnMaterial();
  if (!m || !m->HasProperty("_Color")) return {1, 1, 1, 1};
  return m->GetColor("_Color");
}

}  // namespace engine
