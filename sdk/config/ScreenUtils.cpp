/*
 * Converts between dp and pixels and classifies the screen by its shape, asking the device afresh
 * on each call.
 */
#include "sdk/config/ScreenUtils.h"

#include <algorithm>
#include <cmath>

#include "engine/services/device.h"

float ScreenUtils::ScreenDpi() {
  float dpi = engine::Device::dpi();
  // The result stays above zero, so ConvertPixelToDp can divide by it.
  if (dpi <= 0) return 264.0f;
  if (dpi <= 1) return dpi * 1.5f;
  return dpi;
}

// Rounded to the nearest whole number, halves to even (the default rounding mode).
int ScreenUtils::ConvertDpToPixel(float dp) { return static_cast<int>(std::nearbyint(ScreenDpi() * dp / 160.0f)); }

int ScreenUtils::ConvertPixelToDp(float px) { return static_cast<int>(std::nearbyint(px * 160.0f / ScreenDpi())); }

bool ScreenUtils::IsTablet() {
  float w = static_cast<float>(engine::Device::screenWidth());
  float h = static_cast<float>(engine::Device::screenHeight());
  // Dividing longer by shorter makes rotation irrelevant: 2048 by 1536 gives 1.33, a tablet, while
  // 1920 by 1080 gives 1.78.
  float shorter = std::min(w, h), longer = std::max(w, h);
  return shorter > 0 && longer / shorter < 1.65f;
}

// A square screen is neither landscape nor portrait.
bool ScreenUtils::IsLandscape() { return engine::Device::screenWidth() > engine::Device::screenHeight(); }
bool ScreenUtils::IsPortrait() { return engine::Device::screenWidth() < engine::Device::screenHeight(); }
