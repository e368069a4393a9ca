/*
 * Works out picture sizes and resizes to them: Fit shrinks to the limits, then GetDivisibleBy4
 * rounds the sides up when asked.
 */
#include "sdk/net/ImageUtils.h"

#include <algorithm>
#include <cmath>

namespace {

ImageUtils::Size Fit(int width, int height, int maxWidth, int maxHeight) {
  if (maxWidth > 0 && maxHeight > 0 && width > 0 && height > 0 && (width > maxWidth || height > maxHeight)) {
    // For 300 x 200 within 128 x 128 the ratios are 0.427 and 0.64; the smaller gives 128 x 85.
    // Pictures already within the limits are not enlarged.
    const double scale = std::min(static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height);
    // nearbyint rounds half to even in the default rounding mode.
    width = static_cast<int>(std::nearbyint(width * scale));
    height = static_cast<int>(std::nearbyint(height * scale));
  }
  return {width, height};
}

}  // namespace

// Integer division drops the remainder: 85 becomes 88 and 88 stays. Rounding follows the fitting,
// so a side limited to 130 ends at 132.
int ImageUtils::GetDivisibleBy4(int size) { return size <= 0 ? size : (size + 3) / 4 * 4; }

ImageUtils::Size ImageUtils::GetNewSize(int sourceWidth, int sourceHeight, int width, int height, int maxWidth,
                                        int maxHeight, bool isDivisibleBy4) {
  // Each side falls back on its own: a source of 300 x 200 with a wanted 150 x 0 gives 150 x 200
  // before the limits.
  Size s = Fit(width > 0 ? width : sourceWidth, height > 0 ? height : sourceHeight, maxWidth, maxHeight);
  if (isDivisibleBy4) s = {GetDivisibleBy4(s.width), GetDivisibleBy4(s.height)};
  return s;
}

std::shared_ptr<engine::gfx::Image> ImageUtils::ResizeTextureMaxSize(const std::shared_ptr<engine::gfx::Image>& source,
                                                                     int maxWidth, int maxHeight, bool isDivisibleBy4) {
  if (!source) return source;
  Size s = Fit(source->width, source->height, maxWidth, maxHeight);
  return ResizeTexture(source, s.width, s.height, isDivisibleBy4);
}

std::shared_ptr<engine::gfx::Image> ImageUtils::ResizeTexture(const std::shared_ptr<engine::gfx::Image>& source,
                                                              int width, int height, bool isDivisibleBy4) {
  if (!source) return source;
  if (isDivisibleBy4) {
    width = GetDivisibleBy4(width);
    height = GetDivisibleBy4(height);
  }
  // The caller may get its own object back, so changing the result can change the source.
  if (width == source->width && height == source->height) return source;
  return std::make_shared<engine::gfx::Image>(engine::gfx::Resize(*source, width, height));
}
