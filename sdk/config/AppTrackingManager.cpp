/*
 * Completes a tracking request within the call itself, answering a new callback and earlier ones
 * together.
 */
#include "sdk/config/AppTrackingManager.h"

void AppTrackingManager::RequestAuthorization(std::function<void()> onRequestATTrackingComplete) {
  if (onRequestATTrackingComplete)
    requesters_.push_back(OnRequestATTrackingCompleted.Connect(std::move(onRequestATTrackingComplete)));
  OnRequestATTrackingCompleted.Raise();
}
