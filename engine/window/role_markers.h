#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine::window {

// A tag whose characters get a frame of their own colour in the window.
struct RoleColor {
  std::string tag;
  Color color;
};

// Colours no placeholder takes (gfx::ColorFromName never gives a channel of 0 with
// another at full), so a role reads apart from every named shape.
constexpr Color kPlayerRoleColor{0, 1, 0.5f, 1};
constexpr Color kBotRoleColor{1, 0.45f, 0, 1};
// Outline width in pixels; drawn above every world shape, so a character lying in a
// bed still shows.
constexpr float kRoleFrameThickness = 3;
constexpr int kRoleFrameOrder = 100000;

// Registers a draw-list producer that frames every enabled skeleton placeholder lying
// under an object tagged with one of `roles` in that role's colour. Returns the id for
// gfx::UnregisterProducer; -1 (nothing registered) when `roles` is empty.
int RegisterRoleMarkers(std::vector<RoleColor> roles);

}  // namespace engine::window
