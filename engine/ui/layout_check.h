#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine::ui {

// Test tooling: what is wrong with the layout of one shown screen or popup, as a person
// would see it. Reads the UI as it stands (one draw list, one hit test per button), so
// it can run after any frame.
struct LayoutFault {
  std::string object;  // the object's path
  std::string what;
};

struct LayoutRules {
  // The screen's size in pixels.
  Vec2 screen;
  // Bars over the content (a tab bar): a button outside one must not lie under it.
  std::vector<const GameObject*> bars;
  // Tab pages of the root: what it draws belongs to the selected page or to a shared
  // part (top bar, tab bar, background); anything else is drawn on the wrong page.
  std::vector<const GameObject*> pages;
  const GameObject* selectedPage = nullptr;
  std::vector<const GameObject*> shared;
  // A picture's fault ("" when fine): no row for the name, a character that cannot be
  // drawn. Unset: pictures are not checked.
  std::function<std::string(std::string_view sprite)> pictureFault;
};

// The faults of everything active under `root`, each object and fault once:
// - a label whose text does not fit its rectangle at its font size (a word wider than
//   the rectangle, which the renderer breaks inside; more lines than it holds);
// - an interactable button whose centre a hit test gives to something that is not
//   itself or its child, or that a picture drawn later covers; one partly off the
//   screen or under a bar (buttons scrolled out of their mask are skipped);
// - an object drawn on a page that is not the selected one;
// - a picture the rules' pictureFault refuses.
std::vector<LayoutFault> CheckLayout(const GameObject& root, const LayoutRules& rules);

// How the window's renderer lays a label out: the lines of `text` (no tags) at `pixels`
// wrapped at `width` pixels (0: only at newlines), breaking between words; `brokenWord`
// tells whether a word alone was wider than the width (the renderer then breaks it).
int WrappedLineCount(std::string_view text, int pixels, float width, const std::string& font, bool bold,
                     bool& brokenWord);

}  // namespace engine::ui
