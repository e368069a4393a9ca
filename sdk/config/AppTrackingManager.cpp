#include "sdk/config/AppTrackingManager.h"

void AppTrackingManager::RequestAuthorization(std::function<void()> onRequestATTrackingComplete) {
  if (onRequestATTrackingComplete) OnRequestATTrackingCompleted.Subscribe(std::move(onRequestATTrackingComplete));
  OnRequestATTrackingCompleted.Raise();
}
