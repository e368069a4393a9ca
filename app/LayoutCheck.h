#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/gfx/pictures.h"

namespace app {

// Test tooling: the layout check of the shown screen or popup of class `name` (empty:
// the top popup, else the current screen), with the menu's pages, shared bars and tab
// bar told apart. `faults` are "NAME: PATH: what"; `shown` is false when no such
// screen or popup is shown. `drawable` says whether the emoji font draws a row's
// picture; unset, only the rows are checked.
struct LayoutReport {
  bool shown = false;
  std::string name;
  std::vector<std::string> faults;
};
LayoutReport CheckShownLayout(const std::string& name,
                              const std::function<bool(const engine::gfx::Picture&)>& drawable = nullptr);

}  // namespace app
