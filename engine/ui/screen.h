#pragma once

namespace engine {

// The screen in pixels (portrait by default), as the UI reads it: the same size as
// engine::Device reports. The window sets it; headless runs and tests set it by hand.
class Screen {
 public:
  static int width();
  static int height();
  static float dpi();
  static void SetResolution(int width, int height);
  static void SetDpi(float dpi);
  // Back to 1080 x 1920 at 420 dpi.
  static void ResetForTests();
};

}  // namespace engine
