#pragma once

inline constexpr const char* kUiDemoScene = "UiDemo";

// Registers the framework's templates and the scene "UiDemo": a screen with two
// buttons, and a script that shows the screen, opens a popup, opens the language picker
// over it and closes both, logging each step ("ui-demo: ..."). Returns the scene name.
const char* RegisterUiDemoScene();
