/*
 * Answers screen and identity queries from one process-wide record, which starts with fixed
 * phone-like values and changes only through the setters and the reset.
 */
#include "engine/services/device.h"

#include <optional>

namespace engine {
namespace {
struct DeviceState {
  int width = 1080;
  int height = 1920;
  float dpi = 420;
  std::optional<Device::Rect> safeArea;
  std::string id = "headless-device";
};
DeviceState& S() {
  static auto* s = new DeviceState();
  return *s;
}
}  // namespace

int Device::screenWidth() { return S().width; }
int Device::screenHeight() { return S().height; }
float Device::dpi() { return S().dpi; }

Device::Rect Device::safeArea() {
  // The fallback is worked out at each call and so follows a later SetScreen. An area that was set
  // stays as given when the screen changes.
  if (S().safeArea) return *S().safeArea;
  return Rect{0, 0, static_cast<float>(S().width), static_cast<float>(S().height)};
}

std::string Device::uniqueIdentifier() { return S().id; }

void Device::SetScreen(int width, int height, float dpi) {
  S().width = width;
  S().height = height;
  S().dpi = dpi;
}

void Device::SetSafeArea(Rect area) { S().safeArea = area; }
void Device::SetUniqueIdentifier(std::string id) { S().id = std::move(id); }
void Device::ResetForTests() { S() = DeviceState(); }

}  // namespace engine
