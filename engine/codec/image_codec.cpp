/*
 * Turns PNG and JPEG bytes into RGBA images and back, four bytes to a pixel, behind the
 * gfx::ImageCodec interface. Decoding picks its reader by the leading bytes, and both readers hold
 * the header's size against the limits before they make a pixel buffer. The JPEG half sits in two
 * raw functions working on malloc'ed memory, because libjpeg errors leave them by longjmp;
 * LibImageCodec copies their results into owning types. Refused or broken input comes back as
 * nullopt.
 */
#include "engine/codec/image_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <png.h>

#include "engine/gfx/image.h"

namespace engine::codec {
namespace {

bool SizeAllowed(long long w, long long h) {
  // The sides are tested first, so the product stays small. 16384 x 1024 is exactly 4096 x 4096
  // pixels and passes; 16384 x 1025 is refused although each side is within its limit.
  return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide && w * h <= kMaxImagePixels;
}

// The length test comes first because png_sig_cmp reads eight bytes; it returns 0 on a match.
bool IsPng(std::string_view b) { return b.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(b.data()), 0, 8) == 0; }
bool IsJpg(std::string_view b) {
  return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8 &&
         static_cast<unsigned char>(b[2]) == 0xFF;
}

std::optional<gfx::Image> DecodePng(std::string_view bytes) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return std::nullopt;
  if (!SizeAllowed(png.width, png.height)) {
    // Only finish_read would free the reader's state, and this path never gets there.
    png_image_free(&png);
    return std::nullopt;
  }
  // Set after the header is read, this asks libpng to convert whatever the file holds to 8-bit
  // RGBA. PNG_IMAGE_SIZE depends on it, so it must precede the resize.
  png.format = PNG_FORMAT_RGBA;
  gfx::Image img;
  img.width = static_cast<int>(png.width);
  img.height = static_cast<int>(png.height);
  img.rgba.resize(PNG_IMAGE_SIZE(png));
  // finish_read frees the reader's state on success and on failure alike.
  if (!png_image_finish_read(&png, nullptr, img.rgba.data(), 0, nullptr)) return std::nullopt;
  return img;
}

std::optional<std::string> EncodePngBytes(const gfx::Image& image) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // This macro takes the struct and the size themselves, not their addresses. It encodes once just
  // to learn the length; the call below encodes again into the buffer.
  if (!png_image_write_get_memory_size(png, size, 0, image.rgba.data(), 0, nullptr)) return std::nullopt;
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.rgba.data(), 0, nullptr)) return std::nullopt;
  out.resize(size);
  return out;
}

// libjpeg reports a broken stream by calling error_exit, which must not return: it
// jumps back to the set-up below. The functions that jump hold only plain data, so no
// destructor is skipped.
struct JpegError {
  // Must stay the first member: OnJpegError gets a pointer to this field and casts it to the whole
  // JpegError.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

[[noreturn]] void OnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void QuietJpeg(j_common_ptr, int) {}

// Broken streams jump back, warnings stay quiet.
jpeg_error_mgr* ErrorsOf(JpegError& err) {
  // jpeg_std_error fills in every handler, so the two overrides have to come after it.
  jpeg_error_mgr* mgr = jpeg_std_error(&err.mgr);
  mgr->error_exit = OnJpegError;
  mgr->emit_message = QuietJpeg;
  return mgr;
}

// Has no destructor, so whoever receives a filled one must free the pixels.
struct RawPicture {
  unsigned char* pixels = nullptr;  // malloc'ed RGBA rows
  int width = 0, height = 0;
};

// Called by libjpeg as it works through the stream: too many scans end the decode.
void LimitScans(j_common_ptr info) {
  auto* d = reinterpret_cast<j_decompress_ptr>(info);
  // Scan 100 still passes and scan 101 fails. error_exit ends in the longjmp, so the decode stops
  // as it does for a broken stream.
  if (info->is_decompressor && d->input_scan_number > kMaxJpegScans) info->err->error_exit(info);
}

bool DecodeJpgRaw(const unsigned char* data, unsigned long size, RawPicture* out) {
  jpeg_decompress_struct info;
  JpegError err;
  info.err = ErrorsOf(err);
  jpeg_progress_mgr progress{};
  progress.progress_monitor = LimitScans;
  // Returns 0 when first called and 1 when OnJpegError jumps here, so it must come before any
  // libjpeg call that can fail. The pixel pointer lives in the caller's struct and keeps its value
  // across the jump; it is still null if the error came before the malloc.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    std::free(out->pixels);
    out->pixels = nullptr;
    return false;
  }
  jpeg_create_decompress(&info);
  // jpeg_create_decompress zeroes the struct except for err, so the monitor can only be attached
  // after it.
  info.progress = &progress;
  jpeg_mem_src(&info, data, size);
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !SizeAllowed(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // The extended colour space makes libjpeg-turbo write four bytes per pixel with an opaque alpha,
  // matching the stride below.
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  const size_t stride = static_cast<size_t>(info.output_width) * 4;
  out->width = static_cast<int>(info.output_width);
  out->height = static_cast<int>(info.output_height);
  out->pixels = static_cast<unsigned char*>(std::malloc(stride * info.output_height));
  if (!out->pixels) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // jpeg_read_scanlines advances output_scanline itself, so the row pointer is worked out afresh
  // on each turn.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out->pixels + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool EncodeJpgRaw(const unsigned char* rgba, int width, int height, unsigned char** bytes, unsigned long* size) {
  jpeg_compress_struct info;
  JpegError err;
  info.err = ErrorsOf(err);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  // Given a null pointer and a size of 0, libjpeg mallocs the buffer and grows it as needed. The
  // final pointer and length are stored by jpeg_finish_compress, and the caller then owns the
  // buffer.
  jpeg_mem_dest(&info, bytes, size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 4;
  info.in_color_space = JCS_EXT_RGBA;  // the alpha channel is dropped
  // Reads in_color_space to choose its settings, so the input fields have to be set before it.
  jpeg_set_defaults(&info);           // the library's default quality
  jpeg_start_compress(&info, TRUE);
  const size_t stride = static_cast<size_t>(width) * 4;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<unsigned char*>(rgba) + stride * info.next_scanline;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

class LibImageCodec final : public gfx::ImageCodec {
 public:
  std::optional<gfx::Image> Decode(std::string_view bytes) override {
    // Only the two formats the downloads speak; anything else is not a picture to us.
    if (IsPng(bytes)) return DecodePng(bytes);
    if (!IsJpg(bytes)) return std::nullopt;
    RawPicture raw;
    if (!DecodeJpgRaw(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()), &raw))
      return std::nullopt;
    gfx::Image img;
    img.width = raw.width;
    img.height = raw.height;
    // The size is computed in size_t, and the copy lets the malloc'ed rows be freed at once.
    img.rgba.assign(raw.pixels, raw.pixels + static_cast<size_t>(raw.width) * static_cast<size_t>(raw.height) * 4);
    std::free(raw.pixels);
    return img;
  }

  std::optional<std::string> EncodePng(const gfx::Image& image) override {
    if (!Valid(image)) return std::nullopt;
    return EncodePngBytes(image);
  }

  std::optional<std::string> EncodeJpg(const gfx::Image& image) override {
    if (!Valid(image)) return std::nullopt;
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    const bool ok = EncodeJpgRaw(image.rgba.data(), image.width, image.height, &bytes, &size);
    if (!ok || !bytes || size == 0) {
      std::free(bytes);
      return std::nullopt;
    }
    std::string out(reinterpret_cast<const char*>(bytes), size);
    std::free(bytes);
    return out;
  }

 private:
  // Keeps the encoders from reading past the pixels, as they trust width and height alone. A 2 x 3
  // image needs at least 24 bytes; a longer buffer is accepted and its tail ignored.
  static bool Valid(const gfx::Image& image) {
    return !image.empty() && SizeAllowed(image.width, image.height) &&
           image.rgba.size() >= static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
  }
};

}  // namespace

void InstallImageCodec() { gfx::ImageCodec::Install(std::make_shared<LibImageCodec>()); }

}  // namespace engine::codec
