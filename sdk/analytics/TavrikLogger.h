#pragma once
#include <exception>
#include <string>
#include <string_view>

// The SDK's logger: one line of the given level through the engine's log, tagged. It
// never filters; callers test the debug switches.
class TavrikLogger {
 public:
  static constexpr const char* k_Tag = "[TavrikSDK]";

  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void LogException(const std::exception& exception);
};
