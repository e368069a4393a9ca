/*
 * Converts between PNG or JPEG bytes and gfx::Image through SDL_image, entirely in memory.
 * Decoding turns whatever surface the loader produced into 32-bit RGBA and copies it into the
 * image. Encoding wraps the image's pixels in a surface and lets the library write into a growing
 * string through stream callbacks. The codec keeps no state between calls, and a failed step gives
 * nullopt once its SDL objects are freed.
 */
#include "engine/window/image_codec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>

#include "engine/gfx/image.h"

namespace engine::window {
namespace {

// Grows a buffer as SDL writes into it.
struct GrowingWriter {
  std::string bytes;
  static Sint64 Size(SDL_RWops* rw) { return static_cast<Sint64>(Self(rw)->bytes.size()); }
  static Sint64 Seek(SDL_RWops*, Sint64, int) { return -1; }
  static size_t Read(SDL_RWops*, void*, size_t, size_t) { return 0; }
  static size_t Write(SDL_RWops* rw, const void* p, size_t size, size_t n) {
    Self(rw)->bytes.append(static_cast<const char*>(p), size * n);
    // SDL counts items of `size` bytes, not bytes, so returning n reports a complete write; a
    // smaller number would read as a failure.
    return n;
  }
  static int Close(SDL_RWops*) { return 0; }
  static GrowingWriter* Self(SDL_RWops* rw) { return static_cast<GrowingWriter*>(rw->hidden.unknown.data1); }
};

class SdlImageCodec final : public gfx::ImageCodec {
 public:
  std::optional<gfx::Image> Decode(std::string_view bytes) override {
    if (bytes.empty()) return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return std::nullopt;
    // Only the two formats the downloads speak; anything else is not a picture to us.
    SDL_Surface* s = nullptr;
    if (IMG_isPNG(rw)) s = IMG_LoadPNG_RW(rw);
    else if (IMG_isJPG(rw)) s = IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    if (!s) return std::nullopt;
    // On a little-endian machine this packed format lies in memory as the bytes R, G, B, A,
    // whatever layout the loader chose.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return std::nullopt;
    gfx::Image img;
    img.width = rgba->w;
    img.height = rgba->h;
    img.rgba.resize(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4);
    SDL_LockSurface(rgba);
    // A surface's pitch may be larger than width * 4, while the image's rows are packed tight, so
    // one copy of the whole block could shear the picture.
    for (int y = 0; y < img.height; ++y)
      std::memcpy(img.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(img.width) * 4,
                  static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                  static_cast<size_t>(img.width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return img;
  }

  std::optional<std::string> EncodePng(const gfx::Image& image) override { return Encode(image, false); }
  std::optional<std::string> EncodeJpg(const gfx::Image& image) override { return Encode(image, true); }

 private:
  static std::optional<std::string> Encode(const gfx::Image& image, bool jpg) {
    if (image.empty() || image.rgba.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
      return std::nullopt;
    // The surface borrows the image's pixels: they are only read here, and freeing the surface
    // leaves them alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!s) return std::nullopt;
    GrowingWriter out;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
      SDL_FreeSurface(s);
      return std::nullopt;
    }
    rw->size = &GrowingWriter::Size;
    rw->seek = &GrowingWriter::Seek;
    rw->read = &GrowingWriter::Read;
    rw->write = &GrowingWriter::Write;
    rw->close = &GrowingWriter::Close;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    // SDL_image's JPEG writer takes a quality; 75 is libjpeg's own default.
    int rc = jpg ? IMG_SaveJPG_RW(s, rw, 0, 75) : IMG_SavePNG_RW(s, rw, 0);
    // The savers were told not to close the stream (the 0), and Close above frees nothing, so the
    // SDL_AllocRW struct is released here. `out` must outlive the save, since the stream points at
    // it.
    SDL_FreeRW(rw);
    SDL_FreeSurface(s);
    if (rc != 0 || out.bytes.empty()) return std::nullopt;
    return std::move(out.bytes);
  }
};

}  // namespace

void InstallImageCodec() { gfx::ImageCodec::Install(std::make_shared<SdlImageCodec>()); }

}  // namespace engine::window
