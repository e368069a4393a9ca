#include "engine/ui/screen.h"

#include "engine/services/device.h"

namespace engine {

// The device record holds the one screen size; this is the UI's view of it.
int Screen::width() { return Device::screenWidth(); }
int Screen::height() { return Device::screenHeight(); }
float Screen::dpi() { return Device::dpi(); }
void Screen::SetResolution(int width, int height) {
  Device::SetScreen(width > 0 ? width : 0, height > 0 ? height : 0, Device::dpi());
}
void Screen::SetDpi(float dpi) { Device::SetScreen(Device::screenWidth(), Device::screenHeight(), dpi); }
void Screen::ResetForTests() { Device::SetScreen(1080, 1920, 420); }

}  // namespace engine
