/*
 * Declares the groups that size and place child rectangles, and the rebuilder that runs them. The
 * base group holds the child list, the padding and the totals for both axes; derived groups gather
 * sizes in the CalculateLayoutInput methods and move children in the SetLayout methods. Row and
 * column groups share one pair of routines, told apart by a flag, while the grid has its own cell
 * settings. On each axis, sizes must be gathered before children are placed.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

class RectTransform;

// Space kept free at the four edges, in whole units. The sums give what padding takes from an
// axis: left 10 and right 6 leave 184 of a 200 wide rectangle.
struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

// Sizes a child asks of its layout group; -1 leaves a value to the child's content.
class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
};

// Places the active children of its rectangle. The UI's frame hook rebuilds a group
// when its children or its size change; ForceRebuildLayoutImmediate does it at once.
class LayoutGroup : public Component {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Unity-style two passes per axis: gather sizes (children first), then place.
  virtual void CalculateLayoutInputHorizontal();
  virtual void CalculateLayoutInputVertical() = 0;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;

  // These getters return stored totals and compute nothing, so they read 0 before the first
  // gathering pass and keep the old values after a change until the next one.
  float minWidth() const { return totalMin_[0]; }
  float preferredWidth() const { return totalPreferred_[0]; }
  float flexibleWidth() const { return totalFlexible_[0]; }
  float minHeight() const { return totalMin_[1]; }
  float preferredHeight() const { return totalPreferred_[1]; }
  float flexibleHeight() const { return totalFlexible_[1]; }

  RectTransform* rectTransform() const;
  // Only raises the flag; nothing is laid out here, so several changes in a row can share one
  // rebuild.
  void SetDirty() { dirty_ = true; }
  bool NeedsRebuild() const;
  void MarkBuilt();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }
  // The totals are private, so a derived group hands over its result for an axis here: 0 for
  // width, 1 for height.
  void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  float GetAlignmentOnAxis(int axis) const;
  void SetChildAlongAxis(RectTransform* child, int axis, float pos) const;
  void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) const;
  float RectSize(int axis) const;

 private:
  uint64_t Signature() const;
  std::vector<RectTransform*> rectChildren_;
  float totalMin_[2] = {0, 0};
  float totalPreferred_[2] = {0, 0};
  float totalFlexible_[2] = {0, 0};
  // Starts true so that a group that was never laid out counts as changed.
  bool dirty_ = true;
  uint64_t builtSignature_ = 0;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childForceExpandWidth = true, childForceExpandHeight = true;
  bool childControlWidth = true, childControlHeight = true;

 protected:
  // axis is the direction being worked on, 0 for width and 1 for height, while isVertical is the
  // direction of stacking. The pair (1, true) runs along a column and (1, false) runs across a
  // row, so one routine serves both groups.
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  // The three sizes come back through the references; control and expand are parameters because
  // width and height have separate settings.
  void GetChildSizes(RectTransform* child, int axis, bool control, bool expand, float& min, float& preferred,
                     float& flexible) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class StartAxis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  StartAxis startAxis = StartAxis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
  void SetLayoutVertical() override { SetCellsAlongAxis(1); }

 private:
  void SetCellsAlongAxis(int axis);
};

class LayoutRebuilder {
 public:
  // Lays out every group in the rectangle's subtree now: sizes children first, places
  // parents first, the horizontal axis before the vertical one.
  static void ForceRebuildLayoutImmediate(RectTransform* rect);
  static void MarkLayoutForRebuild(RectTransform* rect);
};

namespace LayoutUtility {
float GetMinSize(const RectTransform* rect, int axis);
float GetPreferredSize(const RectTransform* rect, int axis);
float GetFlexibleSize(const RectTransform* rect, int axis);
}  // namespace LayoutUtility

}  // namespace engine::ui
