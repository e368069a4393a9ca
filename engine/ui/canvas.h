#pragma once
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine::ui {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

// A drawing surface. A root canvas covers the screen (its rectangle is the screen size
// divided by the scale factor); canvases draw in sorting order, and a nested canvas with
// overrideSorting set draws in its own order (an element lifted above the rest).
class Canvas : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  bool overrideSorting = false;

  // No enabled canvas above it.
  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // The order its content draws in: its own when root or overriding, else its parent's.
  int effectiveSortingOrder() const;
  // From the root's scaler (1 without one).
  float scaleFactor() const;

  // Places a root canvas over the screen; called before any geometry is read.
  void DriveRootRect();
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// How a root canvas scales with the screen: against a reference resolution, matching
// its width (0), its height (1) or a blend.
class CanvasScaler : public Component {
 public:
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;
  float constantScaleFactor = 1;

  float ComputeScaleFactor() const;
};

// Alpha, interactivity and raycast blocking for a whole subtree.
class CanvasGroup : public Component {
 public:
  float alpha() const { return alpha_; }
  void setAlpha(float a) { alpha_ = Clamp01(a); }
  bool interactable() const { return interactable_; }
  void setInteractable(bool on);
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

 private:
  float alpha_ = 1;
  bool interactable_ = true;
};

// Lets the pointer reach the graphics of its canvas; a canvas without one is not hit.
class GraphicRaycaster : public Component {
 public:
  bool ignoreReversedGraphics = true;
};

// Walks the canvas groups above an object (itself included).
float GroupAlpha(const GameObject* go);
bool GroupsInteractable(const GameObject* go);
bool GroupsBlockRaycasts(const GameObject* go);

// The nearest enabled canvas at or above the object, or null.
Canvas* CanvasOf(const GameObject* go);

}  // namespace engine::ui
