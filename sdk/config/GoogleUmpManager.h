#pragma once
#include <functional>
#include <string>

#include "engine/core/singleton.h"
#include "sdk/config/DataSdkManager.h"

// Privacy consent. This system's own: consent is always complete and always allows ad
// requests, and no form is ever shown.
class GoogleUmpManager : public engine::MonoSingleton<GoogleUmpManager> {
 public:
  static inline bool cachedCanRequestAds = true;

  static bool CanRequestAds() { return true; }
  void UpdateConsentStatus(std::function<void()> onUpdateCompleted = nullptr);
  void LoadShowConsent() {}
  void ShowPrivacyOptionsForm(std::function<void(const std::string& error)> onComplete = nullptr);
  bool IsNeedEnablePrivacyButton() const { return false; }
};
