#pragma once
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/material.h"

namespace engine {

// What the window will draw for an object: a picture by name, its sorting order and
// tint. Headless runs keep the data only.
class SpriteRenderer : public Renderer {
 public:
  std::string sprite;
  int sortingOrder = 0;
  Color color{};
  bool flipX = false;
};

// A text drawn in the world (labels over objects).
class TextMesh : public Component {
 public:
  std::string text;
  Color color{};
  int sortingOrder = 0;
};

}  // namespace engine
