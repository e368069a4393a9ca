#pragma once
#include <string>

namespace engine {

// The device's screen and identity as the platform reports them. Headless runs and
// tests set what a phone would report.
class Device {
 public:
  struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // pixels, origin at the bottom-left
  };

  static int screenWidth();
  static int screenHeight();
  // As reported; 0 when the platform does not know.
  static float dpi();
  static Rect safeArea();
  static std::string uniqueIdentifier();

  static void SetScreen(int width, int height, float dpi);
  // Without a call the safe area is the whole screen.
  static void SetSafeArea(Rect area);
  static void SetUniqueIdentifier(std::string id);
  static void ResetForTests();
};

}  // namespace engine
