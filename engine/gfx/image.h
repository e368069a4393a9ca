#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/draw_list.h"

namespace engine::gfx {

// A picture in memory: 8-bit RGBA rows from the top. `compressed` records that the
// image was made ready for texture compression (the GPU side is not modelled).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  bool compressed = false;

  bool empty() const { return width <= 0 || height <= 0; }
};

// Decodes and encodes PNG and JPEG. The engine itself links no image library: the
// front end that has one installs a codec, and without it every decode fails.
class ImageCodec {
 public:
  virtual ~ImageCodec() = default;
  // PNG or JPEG bytes, told apart by their content; nothing when they are neither.
  virtual std::optional<Image> Decode(std::string_view bytes) = 0;
  virtual std::optional<std::string> EncodePng(const Image& image) = 0;
  // At the encoder's default quality.
  virtual std::optional<std::string> EncodeJpg(const Image& image) = 0;

  static void Install(std::shared_ptr<ImageCodec> codec);
  // Null when none is installed.
  static std::shared_ptr<ImageCodec> Current();
};

// A copy scaled to width x height with a filtered resample (Mitchell down, Catmull-Rom
// up). Sides below 1 count as 1.
Image Resize(const Image& source, int width, int height);

// Pictures made at run time (downloads), drawn under a sprite name like the assets'
// pictures. Setting one again bumps its version, so the window uploads it anew.
SpriteId SetPicture(std::string_view name, std::shared_ptr<const Image> image);
void RemovePicture(std::string_view name);
// Null when the sprite has no run-time picture.
std::shared_ptr<const Image> PictureOf(SpriteId sprite, uint64_t* version = nullptr);

}  // namespace engine::gfx
