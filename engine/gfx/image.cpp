/*
 * Scales images and keeps two process-wide things: the installed codec, guarded by a mutex, and
 * the run-time pictures by sprite id. The picture functions share a map and a version counter
 * without a lock, so calls to them must not overlap between threads.
 */
#include "engine/gfx/image.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include <stb_image_resize.h>

namespace engine::gfx {
namespace {

std::mutex& CodecLock() {
  static std::mutex m;
  return m;
}
std::shared_ptr<ImageCodec>& CodecSlot() {
  static std::shared_ptr<ImageCodec> codec;
  return codec;
}

struct Picture {
  std::shared_ptr<const Image> image;
  uint64_t version = 0;
};
std::unordered_map<SpriteId, Picture>& Pictures() {
  // Never deleted, so the map can still be used while other statics are destroyed at exit.
  static auto* map = new std::unordered_map<SpriteId, Picture>();
  return *map;
}
// One counter serves all sprites, so a picture removed and set again gets a new version rather
// than starting over.
uint64_t gPictureVersion = 0;

}  // namespace

void ImageCodec::Install(std::shared_ptr<ImageCodec> codec) {
  std::lock_guard lock(CodecLock());
  CodecSlot() = std::move(codec);
}

std::shared_ptr<ImageCodec> ImageCodec::Current() {
  std::lock_guard lock(CodecLock());
  return CodecSlot();
}

Image Resize(const Image& source, int width, int height) {
  Image out;
  out.width = std::max(1, width);
  out.height = std::max(1, height);
  out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
  // A source without enough pixels gives the requested size in zeroed, transparent pixels.
  if (source.empty() || source.rgba.size() < static_cast<size_t>(source.width) * static_cast<size_t>(source.height) * 4)
    return out;
  // Colour channels in sRGB with alpha weighting, so transparent edges do not go dark.
  stbir_resize_uint8_srgb(source.rgba.data(), source.width, source.height, 0, out.rgba.data(), out.width,
                          out.height, 0, 4, 3, 0);
  return out;
}

SpriteId SetPicture(std::string_view name, std::shared_ptr<const Image> image) {
  SpriteId id = InternSprite(name);
  Pictures()[id] = Picture{std::move(image), ++gPictureVersion};
  return id;
}

void RemovePicture(std::string_view name) { Pictures().erase(InternSprite(name)); }

std::shared_ptr<const Image> PictureOf(SpriteId sprite, uint64_t* version) {
  auto& map = Pictures();
  if (map.empty()) return nullptr;
  auto it = map.find(sprite);
  if (it == map.end()) return nullptr;
  // Written only when the sprite is found; otherwise the caller's value stays.
  if (version) *version = it->second.version;
  return it->second.image;
}

}  // namespace engine::gfx
