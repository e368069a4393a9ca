/*
 * Reads the clock in milliseconds, turns time stamps into dates and judges from a screen's
 * proportions whether it is tablet-like.
 */
#include "foundation/framework/SdkUtil.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/core/time.h"

int64_t SdkUtil::CurrentTimeMilis() {
  return static_cast<int64_t>(std::floor(engine::Time::UnixSeconds() * 1000.0));
}

SdkUtil::DateTime SdkUtil::timeStamp2DateTime(int64_t value) {
  using namespace std::chrono;
  // 1700000000 is taken as seconds and gives the same instant as 1700000000000.
  if (value < 1000000000001LL) return DateTime(duration_cast<milliseconds>(seconds(value)));
  return DateTime(milliseconds(value));
}

bool SdkUtil::isiPad(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  // Orientation does not matter: 1536 x 2048 gives 1.33 (true), 1920 x 1080 gives 1.78 (false).
  float longer = static_cast<float>(std::max(width, height));
  float shorter = static_cast<float>(std::min(width, height));
  return longer / shorter < 1.65f;
}

bool SdkUtil::isiPad() {
  auto* cam = engine::Camera::main();
  return cam && isiPad(cam->pixelWidth, cam->pixelHeight);
}
