#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  bool operator==(const Vec4&) const = default;
};

// Named float, colour and vector properties a shader reads. A property exists once it
// has been declared (by the material's asset) or set.
class Material {
 public:
  explicit Material(std::string name = "") : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  bool HasProperty(const std::string& property) const;
  float GetFloat(const std::string& property) const;
  void SetFloat(const std::string& property, float value);
  Color GetColor(const std::string& property) const;
  void SetColor(const std::string& property, Color value);
  Vec4 GetVector(const std::string& property) const;
  void SetVector(const std::string& property, Vec4 value);
  // Every vector property, in name order (what a drawing pass walks without names).
  const std::map<std::string, Vec4>& vectors() const { return vectors_; }

 private:
  std::string name_;
  std::map<std::string, float> floats_;
  std::map<std::string, Color> colors_;
  std::map<std::string, Vec4> vectors_;
};

// Base of what draws an object with materials. `sharedMaterial` is the asset's;
// `material()` makes this renderer its own copy on first use, as effects need.
class Renderer : public Component {
 public:
  std::shared_ptr<Material> sharedMaterial;
  Material* material();
  // Its own copy when one was made, else the shared one (may be null).
  const Material* drawnMaterial() const { return own_ ? own_.get() : sharedMaterial.get(); }
  // The tint a material's "_Color" puts on what is drawn (white without one).
  Color MaterialTint() const;

 private:
  std::shared_ptr<Material> own_;
};

}  // namespace engine
