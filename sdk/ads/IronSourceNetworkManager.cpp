/*
 * Reports a failed start at once, then answers the caller.
 */
#include "sdk/ads/IronSourceNetworkManager.h"

void IronSourceNetworkManager::Initialize(std::function<void()> onInitialized) {
  AbstractNetworkManager::Initialize(onInitialized);
  SetInitialized(false);
  if (onInitialized) onInitialized();
}
