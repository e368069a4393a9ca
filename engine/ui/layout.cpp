/*
 * Works out sizes and positions for the children of layout groups. A rebuild makes four passes
 * over a subtree: horizontal inputs from the children up, widths from the parents down, then the
 * same two for the vertical axis. The input passes store minimum, preferred and flexible totals in
 * each group, which its parent reads through the size queries and its own placing pass reads back.
 * The order matters because parents need their children's totals, children need their parents'
 * final size, and heights can depend on widths. Afterwards a hash of each group's inputs is kept
 * to detect later changes.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

namespace {

bool Ignored(const GameObject* go) {
  auto* le = go->GetComponent<LayoutElement>();
  return le && le->enabled() && le->ignoreLayout;
}

// Mixing depends on order, so the same children in another order give another hash.
void Mix(uint64_t& h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}
// Takes the exact bit pattern, so even the smallest change of a size counts. The copy avoids
// reading a float through an integer pointer.
uint64_t Bits(float f) {
  uint32_t u;
  static_assert(sizeof(u) == sizeof(f));
  std::memcpy(&u, &f, sizeof(u));
  return u;
}

}  // namespace

// ---------------------------------------------------------------- utility

namespace LayoutUtility {

// Axis 0 is width and 1 is height. A negative value on the element means it is not set, and the
// group's own total is asked next; without either the minimum is 0.
float GetMinSize(const RectTransform* rect, int axis) {
  const GameObject* go = rect->gameObject();
  if (auto* le = go->GetComponent<LayoutElement>(); le && le->enabled()) {
    float v = axis == 0 ? le->minWidth : le->minHeight;
    if (v >= 0) return v;
  }
  if (auto* g = go->GetComponent<LayoutGroup>(); g && g->enabled()) return axis == 0 ? g->minWidth() : g->minHeight();
  return 0;
}

// The first source that applies wins: element, group, then text. The result is never below the
// minimum, so a preferred 30 with a minimum of 50 gives 50.
float GetPreferredSize(const RectTransform* rect, int axis) {
  const GameObject* go = rect->gameObject();
  float min = GetMinSize(rect, axis);
  if (auto* le = go->GetComponent<LayoutElement>(); le && le->enabled()) {
    float v = axis == 0 ? le->preferredWidth : le->preferredHeight;
    if (v >= 0) return std::max(min, v);
  }
  if (auto* g = go->GetComponent<LayoutGroup>(); g && g->enabled())
    return std::max(min, axis == 0 ? g->preferredWidth() : g->preferredHeight());
  if (auto* t = go->GetComponent<Text>(); t && t->enabled())
    return std::max(min, axis == 0 ? t->preferredWidth() : t->preferredHeight());
  return min;
}

float GetFlexibleSize(const RectTransform* rect, int axis) {
  const GameObject* go = rect->gameObject();
  if (auto* le = go->GetComponent<LayoutElement>(); le && le->enabled()) {
    float v = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
    if (v >= 0) return v;
  }
  if (auto* g = go->GetComponent<LayoutGroup>(); g && g->enabled())
    return axis == 0 ? g->flexibleWidth() : g->flexibleHeight();
  return 0;
}

}  // namespace LayoutUtility

// ---------------------------------------------------------------- base

RectTransform* LayoutGroup::rectTransform() const { return GetComponent<RectTransform>(); }

void LayoutGroup::OnEnable() {
  // Changes made while the group was disabled are picked up by the next rebuild.
  dirty_ = true;
  detail::RegisterLayoutGroup(this);
}
void LayoutGroup::OnDisable() { detail::UnregisterLayoutGroup(this); }
void LayoutGroup::OnDestroy() { detail::UnregisterLayoutGroup(this); }

// Gathers the children that take part, in sibling order. It has to run before the other passes,
// which read this list instead of looking at the children again.
void LayoutGroup::CalculateLayoutInputHorizontal() {
  rectChildren_.clear();
  for (int i = 0; i < gameObject()->childCount(); ++i) {
    GameObject* c = gameObject()->child(i);
    if (!c->activeInHierarchy() || Ignored(c)) continue;
    if (auto* r = c->GetComponent<RectTransform>()) rectChildren_.push_back(r);
  }
}

float LayoutGroup::RectSize(int axis) const {
  auto* rt = rectTransform();
  if (!rt) return 0;
  Rect r = rt->rect();
  return axis == 0 ? r.width : r.height;
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
  totalMin_[axis] = min;
  totalPreferred_[axis] = preferred;
  totalFlexible_[axis] = flexible;
}

// Reads the alignment as a cell of a three by three grid, row by row: value 7 gives 7 % 3 * 0.5 =
// 0.5 across and 7 / 3 * 0.5 = 1 down.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  int a = static_cast<int>(childAlignment);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Centred content of 100 in a width of 200 with 10 of padding on each side leaves a surplus of 80
// and starts at 10 + 40 = 50. Content that is too big makes the surplus negative, and alignments
// other than the first then start before the padding.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  float required = requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  float surplus = RectSize(axis) - required;
  return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

// Children are placed from the group's top-left corner, y growing downwards.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) const {
  Rect r = child->rect();
  SetChildAlongAxis(child, axis, pos, axis == 0 ? r.width : r.height);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) const {
  if (!child) return;
  // With other anchors the size delta may be relative to the parent, so the real size is read
  // first and written back after the anchors change. Otherwise the axis not being set here would
  // change size.
  if (child->anchorMin() != Vec2{0, 1} || child->anchorMax() != Vec2{0, 1}) {
    Rect before = child->rect();
    child->setAnchors({0, 1}, {0, 1});
    child->setSizeDelta({before.width, before.height});
  }
  Vec2 sd = child->sizeDelta();
  Vec2 ap = child->anchoredPosition();
  Vec2 pv = child->pivot();
  if (axis == 0) {
    sd.x = size;
    // The anchored position is that of the pivot, not the edge: a width of 100 with pivot 0.5
    // placed at 20 gives 70.
    ap.x = pos + size * pv.x;
  } else {
    sd.y = size;
    // Layout positions grow downwards but the anchored y grows upwards, hence the signs: a height
    // of 40 with pivot 0.5 placed at 10 gives -10 - 20 = -30.
    ap.y = -pos - size * (1 - pv.y);
  }
  child->setSizeDelta(sd);
  child->setAnchoredPosition(ap);
}

// Covers the group's size and its direct children: identity, order, active and ignore flags, size
// deltas and text. Padding, spacing and cell size are not in it, so changing only those leaves the
// hash as it was.
uint64_t LayoutGroup::Signature() const {
  uint64_t h = 1469598103934665603ull;
  Mix(h, Bits(RectSize(0)));
  Mix(h, Bits(RectSize(1)));
  for (int i = 0; i < gameObject()->childCount(); ++i) {
    GameObject* c = gameObject()->child(i);
    Mix(h, reinterpret_cast<uintptr_t>(c));
    Mix(h, c->activeSelf() ? 1 : 2);
    Mix(h, Ignored(c) ? 3 : 4);
    if (auto* r = c->GetComponent<RectTransform>()) {
      Mix(h, Bits(r->sizeDelta().x));
      Mix(h, Bits(r->sizeDelta().y));
    }
    if (auto* t = c->GetComponent<Text>()) Mix(h, std::hash<std::string>{}(t->text()));
  }
  return h;
}

bool LayoutGroup::NeedsRebuild() const { return dirty_ || Signature() != builtSignature_; }

// The hash is taken after layout because layout itself changes the sizes it covers; an earlier one
// would not match and the group would look changed.
void LayoutGroup::MarkBuilt() {
  dirty_ = false;
  builtSignature_ = Signature();
}

// ---------------------------------------------------------------- horizontal / vertical

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool control, bool expand,
                                                    float& min, float& preferred, float& flexible) const {
  // A child whose size is not controlled asks for exactly the size it has, so it neither shrinks
  // nor grows.
  if (!control) {
    Rect r = child->rect();
    min = preferred = axis == 0 ? r.width : r.height;
    flexible = 0;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  // Forced expansion gives each child a weight of at least 1, so children without a flexible size
  // share the spare room too.
  if (expand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  float combinedPadding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
  // True for the axis across the layout direction: height in a horizontal group, width in a
  // vertical one. There the largest child decides, while along the direction the children add up.
  bool alongOtherAxis = isVertical ^ (axis == 1);
  const auto& children = rectChildren();
  for (auto* child : children) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, control, expand, min, preferred, flexible);
    if (alongOtherAxis) {
      totalMin = std::max(min + combinedPadding, totalMin);
      totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing;
      totalPreferred += preferred + spacing;
      totalFlexible += flexible;
    }
  }
  // The loop adds a gap per child, one too many. Children of 50 and 70 with spacing 10 and a total
  // padding of 10 give 10 + 60 + 80 - 10 = 140.
  if (!alongOtherAxis && !children.empty()) {
    totalMin -= spacing;
    totalPreferred -= spacing;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  float size = RectSize(axis);
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float alignmentOnAxis = GetAlignmentOnAxis(axis);
  bool alongOtherAxis = isVertical ^ (axis == 1);
  const auto& children = rectChildren();
  // Across the direction each child is placed by itself. With an inner size of 180, a child that
  // prefers 50 gets 50, and one with a flexible size gets the full 180.
  if (alongOtherAxis) {
    float innerSize = size - static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    for (auto* child : children) {
      float min, preferred, flexible;
      GetChildSizes(child, axis, control, expand, min, preferred, flexible);
      float required = std::clamp(innerSize, min, flexible > 0 ? size : preferred);
      if (required < min) required = min;
      float start = GetStartOffset(axis, required);
      if (control) {
        SetChildAlongAxis(child, axis, start, required);
      } else {
        Rect r = child->rect();
        // The child keeps its own size and is aligned inside the slot reserved for it.
        float offsetInCell = (required - (axis == 0 ? r.width : r.height)) * alignmentOnAxis;
        SetChildAlongAxis(child, axis, start + offsetInCell);
      }
    }
    return;
  }
  float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
  float itemFlexibleMultiplier = 0;
  // Room beyond the preferred total either moves the whole block by the alignment or, if some
  // child is flexible, is shared by weight: a surplus of 60 with weights 1 and 2 adds 20 and 40.
  float surplus = size - (axis == 0 ? preferredWidth() : preferredHeight());
  float totalFlex = axis == 0 ? flexibleWidth() : flexibleHeight();
  if (surplus > 0) {
    if (totalFlex == 0) {
      float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
      // The stored total includes the padding and GetStartOffset adds it again, so it is taken off
      // here.
      pos = GetStartOffset(axis, (axis == 0 ? preferredWidth() : preferredHeight()) - pad);
    } else {
      itemFlexibleMultiplier = surplus / totalFlex;
    }
  }
  float minMaxLerp = 0;
  float tMin = axis == 0 ? minWidth() : minHeight();
  float tPref = axis == 0 ? preferredWidth() : preferredHeight();
  // Between the two totals each child gets the same fraction of its own range: size 150 with
  // totals of 100 and 200 gives 0.5. Below the minimum total the children keep their minimum and
  // overflow. Equal totals are skipped to avoid dividing by zero.
  if (tMin != tPref) minMaxLerp = Clamp01((size - tMin) / (tPref - tMin));
  for (auto* child : children) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, control, expand, min, preferred, flexible);
    float childSize = Lerp(min, preferred, minMaxLerp) + flexible * itemFlexibleMultiplier;
    if (control) {
      SetChildAlongAxis(child, axis, pos, childSize);
    } else {
      Rect r = child->rect();
      float own = axis == 0 ? r.width : r.height;
      SetChildAlongAxis(child, axis, pos + (childSize - own) * alignmentOnAxis);
    }
    // Advances by the slot, not by the child's own size, so the next child lands where the totals
    // assumed.
    pos += childSize + spacing;
  }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  // The base call fills the child list that the sums below go through.
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, true);
}

// ---------------------------------------------------------------- grid

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  int n = static_cast<int>(rectChildren().size());
  int minColumns = 0, preferredColumns = 0;
  if (constraint == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = constraintCount;
  } else if (constraint == Constraint::FixedRowCount) {
    int rows = std::max(1, constraintCount);
    // Rounds up so a partly filled column counts: 7 cells in 3 rows need (7 + 2) / 3 = 3 columns.
    minColumns = preferredColumns = (n + rows - 1) / rows;
  } else {
    minColumns = 1;
    // Aims at a block about as wide as it is high in cells: 10 cells prefer 4 columns.
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
  }
  float pad = static_cast<float>(padding.horizontal());
  // There is one gap fewer than columns: 3 columns of 100 with spacing 10 take 330 - 10 = 320.
  SetLayoutInputForAxis(pad + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x,
                        pad + (cellSize.x + spacing.x) * static_cast<float>(preferredColumns) - spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  int n = static_cast<int>(rectChildren().size());
  int minRows = 0;
  if (constraint == Constraint::FixedColumnCount) {
    int cols = std::max(1, constraintCount);
    minRows = (n + cols - 1) / cols;
  } else if (constraint == Constraint::FixedRowCount) {
    minRows = constraintCount;
  } else {
    // This width is final only after the horizontal placing pass, so the row count cannot be
    // worked out earlier.
    float width = RectSize(0);
    int cellCountX = std::max(
        1, static_cast<int>(std::floor((width - static_cast<float>(padding.horizontal()) + spacing.x + 0.001f) /
                                       (cellSize.x + spacing.x))));
    minRows = (n + cellCountX - 1) / cellCountX;
  }
  float h = static_cast<float>(padding.vertical()) + (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
  SetLayoutInputForAxis(h, h, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  const auto& children = rectChildren();
  int n = static_cast<int>(children.size());
  if (axis == 0) {
    // Sizes first; positions need both axes and are set on the vertical pass.
    for (auto* c : children) {
      SetChildAlongAxis(c, 0, 0, cellSize.x);
      SetChildAlongAxis(c, 1, 0, cellSize.y);
    }
    return;
  }
  float width = RectSize(0), height = RectSize(1);
  int cellCountX = 1, cellCountY = 1;
  if (constraint == Constraint::FixedColumnCount) {
    cellCountX = std::max(1, constraintCount);
    cellCountY = n > 0 ? (n + cellCountX - 1) / cellCountX : 1;
  } else if (constraint == Constraint::FixedRowCount) {
    cellCountY = std::max(1, constraintCount);
    cellCountX = n > 0 ? (n + cellCountY - 1) / cellCountY : 1;
  } else {
    // One spacing is added because the last cell needs no gap: a width of 320 fits (320 + 10) /
    // 110 = 3 cells of 100 with spacing 10. The small extra keeps rounding from turning an exact
    // fit into one column fewer. A step of zero or less counts as room for any number of cells and
    // avoids the division.
    cellCountX = cellSize.x + spacing.x <= 0
                     ? 1 << 20
                     : std::max(1, static_cast<int>(std::floor(
                                       (width - static_cast<float>(padding.horizontal()) + spacing.x + 0.001f) /
                                       (cellSize.x + spacing.x))));
    cellCountY = cellSize.y + spacing.y <= 0
                     ? 1 << 20
                     : std::max(1, static_cast<int>(std::floor(
                                       (height - static_cast<float>(padding.vertical()) + spacing.y + 0.001f) /
                                       (cellSize.y + spacing.y))));
  }
  // Splits the corner into two flags: cornerX mirrors the columns and cornerY the rows in the loop
  // below.
  int cornerX = static_cast<int>(startCorner) % 2;
  int cornerY = static_cast<int>(startCorner) / 2;
  int cellsPerMainAxis, actualX, actualY;
  if (startAxis == StartAxis::Horizontal) {
    cellsPerMainAxis = cellCountX;
    // Only the columns and rows in use count for alignment: 2 cells where 5 would fit are centred
    // as a block 2 wide.
    actualX = std::clamp(cellCountX, 1, std::max(1, n));
    actualY = std::clamp(cellCountY, 1, std::max(1, (n + cellsPerMainAxis - 1) / cellsPerMainAxis));
  } else {
    cellsPerMainAxis = cellCountY;
    actualY = std::clamp(cellCountY, 1, std::max(1, n));
    actualX = std::clamp(cellCountX, 1, std::max(1, (n + cellsPerMainAxis - 1) / cellsPerMainAxis));
  }
  Vec2 required{static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x,
                static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y};
  Vec2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
  for (int i = 0; i < n; ++i) {
    int px, py;
    if (startAxis == StartAxis::Horizontal) {
      // Fills one row before starting the next: with 4 per row, index 5 goes to column 1 of row 1.
      // The other branch fills columns first.
      px = i % cellsPerMainAxis;
      py = i / cellsPerMainAxis;
    } else {
      px = i / cellsPerMainAxis;
      py = i % cellsPerMainAxis;
    }
    // Mirrors within the columns in use, so with 3 of them the first cell goes to column 2.
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    SetChildAlongAxis(children[i], 0, start.x + (cellSize.x + spacing.x) * static_cast<float>(px), cellSize.x);
    SetChildAlongAxis(children[i], 1, start.y + (cellSize.y + spacing.y) * static_cast<float>(py), cellSize.y);
  }
}

// ---------------------------------------------------------------- rebuilder

namespace {
// Lists a parent before its children. An inactive object hides its whole subtree, while a disabled
// group is left out but the groups below it are still found.
void Collect(GameObject* go, std::vector<LayoutGroup*>& out) {
  if (!go->activeInHierarchy()) return;
  if (auto* g = go->GetComponent<LayoutGroup>(); g && g->enabled()) out.push_back(g);
  for (int i = 0; i < go->childCount(); ++i) Collect(go->child(i), out);
}
}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
  if (!rect) return;
  std::vector<LayoutGroup*> groups;  // parents before children
  Collect(rect->gameObject(), groups);
  if (groups.empty()) return;
  // Backwards, so a nested group has its totals ready when its parent asks for them.
  for (auto it = groups.rbegin(); it != groups.rend(); ++it) (*it)->CalculateLayoutInputHorizontal();
  // Forwards, so a nested group already has the width its parent gave it when it divides that
  // among its own children.
  for (auto* g : groups) g->SetLayoutHorizontal();
  for (auto it = groups.rbegin(); it != groups.rend(); ++it) (*it)->CalculateLayoutInputVertical();
  for (auto* g : groups) g->SetLayoutVertical();
  // Done last for the whole list, since placing a parent's children changes sizes that the nested
  // groups' hashes include.
  for (auto* g : groups) g->MarkBuilt();
}

// Marks only a group on this same object and lays out nothing itself. Groups further up are not
// searched for.
void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
  if (!rect) return;
  if (auto* g = rect->GetComponent<LayoutGroup>()) g->SetDirty();
}

}  // namespace engine::ui
