#pragma once

// Registers what a player walks through every time they play: the first scene with
// the splash, the main scene, the menu, the match screen with its lobby, the result
// screens, the reward queue and their popups; the screens take over what the match
// asks of them. Returns the first scene's name. Safe to call again.
const char* RegisterGameRoad();
