#pragma once
#include <string>

#include "engine/core/object.h"
#include "engine/render/sprite_renderer.h"

// The floating "+{0}" label of an income item.
class AnimUpGold : public engine::Component {
 public:
  engine::TextMesh* text = nullptr;
  void SetText(const std::string& s) {
    if (text) text->text = s;
  }
};
