/*
 * Asks the app's Android plugin for a banner height and opens the system's Wi-Fi settings.
 */
#include "sdk/config/TavrikNativePlugin.h"

#include <algorithm>

#include "engine/services/android_bridge.h"
#include "engine/services/device.h"
#include "sdk/config/ScreenUtils.h"

float TavrikNativePlugin::GetAdmobAdaptiveBannerHeight(int widthInDp) {
  int width = widthInDp < 1 ? ScreenUtils::ConvertPixelToDp(static_cast<float>(engine::Device::screenWidth()))
                            : widthInDp;
  float screenHeightDp = static_cast<float>(ScreenUtils::ConvertPixelToDp(static_cast<float>(engine::Device::screenHeight())));
  float height = engine::AndroidBridge::CallStaticFloat(kBridgeClass, "getAdaptiveBannerHeight", width, true).value_or(50.0f);
  // On a screen 640 dp high, 110 is cut to 96; at 300 dp the cap is 45 and the outer max lifts it
  // to 50.
  return std::max(std::min(height, screenHeightDp * 0.15f), 50.0f);
}

void TavrikNativePlugin::OpenWifiSetting() {
  engine::AndroidBridge::StartActivity({"android.settings.WIFI_SETTINGS", engine::AndroidBridge::kFlagActivityNewTask});
}
