#pragma once

class MainScreen;

namespace menu_icons {

// Gives the home page's side buttons, the fight and play buttons, the top bar's
// settings button and the pack entries their icons (their labels stay); run once the
// menu's template is built.
void Apply(MainScreen& menu);

}  // namespace menu_icons
