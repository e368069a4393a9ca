#pragma once
#include "engine/core/object.h"

// The match clock: paces the boss waves in every mode and, in Survivor, counts the
// level's time down to the time-up win.
class TimeCtr : public engine::Component {
 public:
  int m_TimeRequireConst = 0;
  float timeTotal = 0;
  bool isStart = false;
  float timeGenBoss = 30;
  float countTimeGenBoss = 30;
  bool isPvPMode = false;
  float timeRequire = 0;

  void Initialize(int time);
  void StartTime();
  // Stops the clock and the waves (the match has ended).
  void StopTime() { isStart = false; }
  int GetCurrentTime() const { return static_cast<int>(m_TimeRequireConst - timeTotal); }
  void Update() override;
};
