#pragma once
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

// A 2D orthographic camera looking down -z at the x-y plane. Screen points are pixels
// from the bottom-left corner; the view is 2 x orthographicSize units high.
class Camera : public Component {
 public:
  float orthographicSize = 5;
  int pixelWidth = 1080;
  int pixelHeight = 1920;

  float aspect() const { return pixelHeight > 0 ? static_cast<float>(pixelWidth) / pixelHeight : 1.0f; }
  // Half the visible width and height, in world units.
  Vec2 HalfExtents() const;
  // The world point under a screen point (z of the result is 0).
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // Whether a world point is inside the view.
  bool Sees(Vec3 world) const;

  // The camera tagged "MainCamera" in the loaded scenes, else the first camera.
  static Camera* main();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
