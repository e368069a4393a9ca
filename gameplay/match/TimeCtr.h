#pragma once
#include <string>

#include "engine/core/object.h"

// The match clock: paces the boss waves in every mode and, in Survivor, counts the
// level's time down to the time-up win.
class TimeCtr : public engine::Component {
 public:
  std::string time;         // the clock text, "mm:ss"
  std::string timeDown10s;  // the big counter of the last seconds
  bool timeDown10sShown = false;
  float imgFill = 1;        // the clock's fill, 0..1
  int m_TimeRequireConst = 0;
  float timeTotal = 0;
  bool isStart = false;
  float time1s = 1;
  float timeGenBoss = 30;
  float countTimeGenBoss = 30;
  float countTimeGenEnemy = 0;
  bool isPvPMode = false;
  float timeMoon = 0;
  float timeStart = 0;
  float timeRequire = 0;

  void Initialize(int time);
  void StartTime();
  // Stops the clock and the waves (the match has ended).
  void StopTime() { isStart = false; }
  int GetCurrentTime() const { return static_cast<int>(static_cast<float>(m_TimeRequireConst) - timeTotal); }
  int CurrentTimeDuration() const;
  void InitMoon() { timeMoon = timeTotal; }
  void ActionMoon() {}
  void Update() override;

  static std::string FormatClock(int seconds);
  // The fill for `left` seconds of a level of `start` = time mod 60; a level of whole
  // minutes drains over each full minute instead of dividing by zero.
  static float Fill(float left, float start);
};
