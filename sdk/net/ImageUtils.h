#pragma once
#include <memory>

#include "engine/gfx/image.h"

// Fitting downloaded pictures into a maximum size.
class ImageUtils {
 public:
  struct Size {
    int width = 0, height = 0;
  };

  // Shrinks to fit maxWidth x maxHeight (both above 0) keeping the shape: scale = the
  // smaller ratio, each side rounded half to even; then ResizeTexture.
  static std::shared_ptr<engine::gfx::Image> ResizeTextureMaxSize(const std::shared_ptr<engine::gfx::Image>& source,
                                                                  int maxWidth, int maxHeight, bool isDivisibleBy4);
  // With isDivisibleBy4 each side goes up to a multiple of 4. The same size gives the
  // source itself, else a filtered copy.
  static std::shared_ptr<engine::gfx::Image> ResizeTexture(const std::shared_ptr<engine::gfx::Image>& source,
                                                           int width, int height, bool isDivisibleBy4);

  // The sizes alone. A wanted side of 0 or less is the source's.
  static Size GetNewSize(int sourceWidth, int sourceHeight, int width, int height, int maxWidth, int maxHeight,
                         bool isDivisibleBy4);
  static int GetDivisibleBy4(int size);
};
