#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  bool operator==(const Vec4&) const = default;
};

// A property name by number: frame steps read and write properties by it, with no
// name compared or hashed.
using PropertyId = int32_t;

// Named float, colour and vector properties a shader reads. A property exists once it
// has been declared (by the material's asset) or set. The overloads by name look the
// number up first, for set-up code.
class Material {
 public:
  explicit Material(std::string name = "") : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  // The same number for the same name, for the whole run (any thread).
  static PropertyId PropertyToID(std::string_view property);
  static std::string PropertyName(PropertyId id);

  bool HasProperty(PropertyId property) const;
  float GetFloat(PropertyId property) const;
  void SetFloat(PropertyId property, float value);
  Color GetColor(PropertyId property) const;
  void SetColor(PropertyId property, Color value);
  Vec4 GetVector(PropertyId property) const;
  void SetVector(PropertyId property, Vec4 value);

  bool HasProperty(const std::string& property) const { return HasProperty(PropertyToID(property)); }
  float GetFloat(const std::string& property) const { return GetFloat(PropertyToID(property)); }
  void SetFloat(const std::string& property, float value) { SetFloat(PropertyToID(property), value); }
  Color GetColor(const std::string& property) const { return GetColor(PropertyToID(property)); }
  void SetColor(const std::string& property, Color value) { SetColor(PropertyToID(property), value); }
  Vec4 GetVector(const std::string& property) const { return GetVector(PropertyToID(property)); }
  void SetVector(const std::string& property, Vec4 value) { SetVector(PropertyToID(property), value); }

  template <typename T>
  struct Property {
    PropertyId id;
    T value;
  };
  // Every vector property, in the order they were first set (what a drawing pass walks).
  const std::vector<Property<Vec4>>& vectors() const { return vectors_; }

 private:
  // A material holds a handful of properties: a short list beats a map.
  template <typename T>
  static const T* Find(const std::vector<Property<T>>& list, PropertyId id) {
    for (const auto& p : list)
      if (p.id == id) return &p.value;
    return nullptr;
  }
  template <typename T>
  static void Put(std::vector<Property<T>>& list, PropertyId id, T value) {
    for (auto& p : list)
      if (p.id == id) {
        p.value = value;
        return;
      }
    list.push_back({id, value});
  }

  std::string name_;
  std::vector<Property<float>> floats_;
  std::vector<Property<Color>> colors_;
  std::vector<Property<Vec4>> vectors_;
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
