#pragma once
#include "engine/core/object.h"

// The 30 s countdown of the HUD before the first boss.
class CountDownGenBoss : public engine::Component {
 public:
  float timeTotal = 30;
  float time1s = 1;
  bool shown = false;

  void StartTime();
  int GetCurrentTime() const { return static_cast<int>(30 - timeTotal); }
  void Update() override;
};
