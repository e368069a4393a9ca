#pragma once

namespace app {

// Tells the player in the window when progress cannot be saved for now (a full or
// read-only disk, a store held by another program); the log says why.
void WatchPreferences();
// Called once a frame by the window's loop: shows a pending notice.
void ShowPreferencesNotice();

}  // namespace app
