#pragma once
#include <string>

class SdkUtils {
 public:
  // Reachable by carrier data or by Wi-Fi/LAN.
  static bool IsNetworkReachable();
  // "Wifi", "Carrier" or "NotConnect".
  static std::string GetInternetString();
};
