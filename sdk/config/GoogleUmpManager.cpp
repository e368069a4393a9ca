/*
 * Both calls run a given callback before they return; a null one is skipped.
 */
#include "sdk/config/GoogleUmpManager.h"

void GoogleUmpManager::UpdateConsentStatus(std::function<void()> onUpdateCompleted) {
  if (onUpdateCompleted) onUpdateCompleted();
}

void GoogleUmpManager::ShowPrivacyOptionsForm(std::function<void(const std::string& error)> onComplete) {
  if (onComplete) onComplete("");
}
