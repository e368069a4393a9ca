#include "sdk/ads/SplashLoadingLite.h"

#include "engine/core/time.h"

void SplashLoadingLite::Awake() {
  _curTimeScale = -1;
  gameObject()->SetActive(false);
}

void SplashLoadingLite::Show(float) {
  _curTimeScale = engine::Time::timeScale();
  engine::Time::setTimeScale(0);
  gameObject()->SetActive(true);
  progress_ = 0;
  showing_ = true;
}

void SplashLoadingLite::Hide() {
  progress_ = 1;
  if (_curTimeScale >= 0) {
    engine::Time::setTimeScale(_curTimeScale);
    _curTimeScale = -1;
  }
  showing_ = false;
  gameObject()->SetActive(false);
}
