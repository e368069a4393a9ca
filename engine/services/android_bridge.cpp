/*
 * Answers platform calls from one process-wide state: a flag for the activity, a table of
 * functions and a list of started intents. Calls check the flag first, so a registered method
 * answers, and an intent is recorded, only after SetCurrentActivity(true).
 */
#include "engine/services/android_bridge.h"

#include <exception>
#include <map>

#include "engine/core/log.h"

namespace engine {
namespace {
struct BridgeState {
  bool activity = false;
  std::map<std::string, AndroidBridge::FloatMethod> methods;  // "class#method"
  std::vector<AndroidBridge::Intent> started;
};
BridgeState& S() {
  static auto* s = new BridgeState();
  return *s;
}
}  // namespace

bool AndroidBridge::HasCurrentActivity() { return S().activity; }

std::optional<float> AndroidBridge::CallStaticFloat(const std::string& className, const std::string& method,
                                                    int intArg, bool boolArg) {
  if (!S().activity) return std::nullopt;
  auto it = S().methods.find(className + "#" + method);
  // A name registered with an empty function counts as missing, so it gives none without the
  // warning a throwing call logs.
  if (it == S().methods.end() || !it->second) return std::nullopt;
  try {
    return it->second(intArg, boolArg);
  } catch (const std::exception& e) {
    Log::Warning("AndroidBridge: {}.{} threw: {}", className, method, e.what());
    return std::nullopt;
  }
}

bool AndroidBridge::StartActivity(const Intent& intent) {
  if (!S().activity) return false;
  S().started.push_back(intent);
  return true;
}

void AndroidBridge::SetCurrentActivity(bool available) { S().activity = available; }

void AndroidBridge::SetStaticFloatMethod(const std::string& className, const std::string& method, FloatMethod fn) {
  S().methods[className + "#" + method] = std::move(fn);
}

const std::vector<AndroidBridge::Intent>& AndroidBridge::startedActivities() { return S().started; }

// Assigns over the same object, so a reference taken earlier from startedActivities stays valid
// and then shows an empty list.
void AndroidBridge::ResetForTests() { S() = BridgeState(); }

}  // namespace engine
