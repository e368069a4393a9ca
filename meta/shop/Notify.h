#pragma once
#include <array>

#include "engine/core/object.h"

// A red-dot badge on a menu button: shown exactly when its test holds.
class BaseNotify : public engine::Component {
 public:
  virtual bool CheckNotify() { return true; }
  void RefreshNotify();
};

// The skill tree: fewer nodes bought than the highest Survivor level allows.
class AbilityNotify : public BaseNotify {
 public:
  std::array<int, 7> node = {1, 2, 3, 4, 5, 6, 6};
  std::array<int, 7> levels = {1, 2, 4, 6, 8, 10, 12};
  int index = 0;
  int sum = 0;
  bool CheckNotify() override;
};

// A daily gift is due.
class DailyNotify : public BaseNotify {
 public:
  bool CheckNotify() override;
};

// A mission can be claimed.
class MissionNotify : public BaseNotify {
 public:
  bool CheckNotify() override;
};

// No daily gift was claimed today.
class ShopNotify : public BaseNotify {
 public:
  bool CheckNotify() override;
};

// There are tickets to spin with.
class SpinNotify : public BaseNotify {
 public:
  bool CheckNotify() override;
};
