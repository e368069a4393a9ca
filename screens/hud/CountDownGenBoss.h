#pragma once
#include "engine/core/object.h"

// The 30 s countdown of the HUD before the first boss.
class CountDownGenBoss : public engine::Component {
 public:
  float timeTotal = 30;
  float time1s = 1;
  // What the label reads: 30 until the first tick, then one less at each tick.
  int shownSeconds = 30;
  bool shown = false;

  void StartTime();
  int GetCurrentTime() const { return static_cast<int>(30 - timeTotal); }
  void Update() override;
};
