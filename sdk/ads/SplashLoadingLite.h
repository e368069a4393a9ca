#pragma once
#include "engine/core/object.h"

// The overlay that covers the game while the return-to-app ad loads; it stops the
// game's time scale while it is up.
class SplashLoadingLite : public engine::Component {
 public:
  void Awake() override;
  void Show(float maxLoadTime);
  void Hide();
  bool IsShowing() const { return showing_; }
  float progress() const { return progress_; }

 private:
  float _curTimeScale = -1;
  float progress_ = 0;
  bool showing_ = false;
};
