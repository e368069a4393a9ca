/*
 * Turns the engine's current reachability into a yes/no answer or a short label; the engine is
 * asked anew at each call, so two calls may differ.
 */
#include "sdk/config/SdkUtils.h"

#include "engine/core/application.h"

using engine::NetworkReachability;

bool SdkUtils::IsNetworkReachable() {
  return engine::Application::internetReachability() != NetworkReachability::NotReachable;
}

std::string SdkUtils::GetInternetString() {
  switch (engine::Application::internetReachability()) {
    case NetworkReachability::ReachableViaLocalAreaNetwork: return "Wifi";
    case NetworkReachability::ReachableViaCarrierDataNetwork: return "Carrier";
    case NetworkReachability::NotReachable: break;
  }
  return "NotConnect";
}
