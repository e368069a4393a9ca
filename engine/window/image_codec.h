#pragma once

namespace engine::window {

// Installs the PNG and JPEG codec of SDL2_image as engine::gfx::ImageCodec. Needs no
// window and no SDL video, so headless runs of the desktop executable have it too.
void InstallImageCodec();

}  // namespace engine::window
