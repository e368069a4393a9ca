#pragma once
#include <array>
#include <vector>

#include "engine/core/math.h"

namespace engine::ui {

class Graphic;
class LayoutGroup;

// One graphic in drawing order, back to front.
struct DrawItem {
  Graphic* graphic = nullptr;
  int sortingOrder = 0;
  bool raycastable = false;  // its canvas has a raycaster
  bool greyed = false;       // under an enabled Greyscale
};

// Every active graphic under an enabled canvas, back to front: canvases by sorting
// order, within one by hierarchy order (later siblings in front). The window draws this;
// hit testing walks it from the front.
void CollectDrawList(std::vector<DrawItem>& out);

// Registers the UI's frame hook (layout rebuilds before drawing) and the tween hook;
// safe to call again after World::Reset.
void Install();

// Rebuilds every layout group whose children or size changed (the frame hook runs it).
void UpdateLayouts();

namespace detail {
void RegisterLayoutGroup(LayoutGroup* g);
void UnregisterLayoutGroup(LayoutGroup* g);
}  // namespace detail

}  // namespace engine::ui
