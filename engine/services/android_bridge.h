#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The bridge to the Android platform's classes: static calls into the app's native
// plugin and activities started through intents. Off the device there is no activity
// and no plugin; tests and headless runs say what the device would answer.
class AndroidBridge {
 public:
  static constexpr int kFlagActivityNewTask = 0x10000000;

  struct Intent {
    std::string action;
    int flags = 0;
  };

  // The engine's current activity exists (false off the device unless set).
  static bool HasCurrentActivity();
  // Static call of a float method taking (activity, int, bool). None when there is no
  // activity, no such class or method, or the call threw.
  static std::optional<float> CallStaticFloat(const std::string& className, const std::string& method, int intArg,
                                              bool boolArg);
  // Starts an activity from the current one; false when that failed.
  static bool StartActivity(const Intent& intent);

  // What the device answers.
  using FloatMethod = std::function<std::optional<float>(int, bool)>;
  static void SetCurrentActivity(bool available);
  static void SetStaticFloatMethod(const std::string& className, const std::string& method, FloatMethod fn);
  static const std::vector<Intent>& startedActivities();
  static void ResetForTests();
};

}  // namespace engine
