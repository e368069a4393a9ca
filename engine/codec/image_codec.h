#pragma once

namespace engine::codec {

// Installs the PNG (libpng) and JPEG (libjpeg-turbo) codec as engine::gfx::ImageCodec.
// It links no SDL, so the headless executable decodes downloaded pictures like the
// window does.
void InstallImageCodec();

// Pictures larger than this, on a side or in all, are refused before any pixel is read
// or any buffer is made: a downloaded header can claim any size, and a picture this
// large already takes about a second and 150 MB to decode.
constexpr int kMaxImageSide = 16384;
constexpr long long kMaxImagePixels = 4096LL * 4096;
// A progressive JPEG with more scans than this is refused: each scan is a pass over the
// whole picture, and a few hundred bytes can ask for thousands (pictures from real
// encoders use about ten).
constexpr int kMaxJpegScans = 100;

}  // namespace engine::codec
