#pragma once

// Screen measures; dp are pixels at 160 dpi.
class ScreenUtils {
 public:
  static float ScreenDpi();
  static int ConvertDpToPixel(float dp);
  static int ConvertPixelToDp(float px);
  static bool IsTablet();
  static bool IsLandscape();
  static bool IsPortrait();
};
