// LeakSanitizer's built-in list for this test binary. When a display is set, SDL links
// to the session's D-Bus (started for it by libdbus); SDL 2.26 closes the link on quit
// but cannot make libdbus free its own buffers. Nothing of ours is hidden by this.
// sdl_lsan.supp holds the same line for running the game itself under the sanitizers.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
