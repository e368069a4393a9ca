#pragma once

namespace engine::codec {

// Installs the PNG (libpng) and JPEG (libjpeg-turbo) codec as engine::gfx::ImageCodec.
// It links no SDL, so the headless executable decodes downloaded pictures like the
// window does.
void InstallImageCodec();

// Pictures larger than this, on a side or in all, are refused before any pixel is read:
// a downloaded header can claim any size.
constexpr int kMaxImageSide = 16384;
constexpr long long kMaxImagePixels = 32LL * 1024 * 1024;

}  // namespace engine::codec
