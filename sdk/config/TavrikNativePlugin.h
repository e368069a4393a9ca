#pragma once

// Calls into the app's native Android plugin.
class TavrikNativePlugin {
 public:
  static constexpr const char* kBridgeClass = "com.tavrik.nativeplugin.TavrikNativeBridge";

  // Adaptive banner height in dp for a width in dp (the screen width below 1), kept
  // within 50 and 15% of the screen height (50 wins); 50 when the plugin fails.
  static float GetAdmobAdaptiveBannerHeight(int widthInDp);
  static void OpenWifiSetting();
};
