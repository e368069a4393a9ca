#pragma once
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/connection.h"

namespace engine {

enum class LogLevel { Log, Warning, Error, Exception };

const char* LogLevelName(LogLevel level);

// One leveled logger for the whole process: standard error, an optional file, and
// any number of sinks (tests capture lines through a sink).
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Write(LogLevel level, std::string_view message);

  template <typename... Args>
  static void Info(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Log, fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void Warning(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void Error(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void Exception(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Exception, fmt::format(f, std::forward<Args>(args)...));
  }

  // A sink for as long as the returned connection lives.
  [[nodiscard]] static Connection Listen(Sink sink);

  // Appends every line to this file from now on; empty path closes it.
  static void SetFile(const std::string& path);
  // Standard error output on or off (tests keep it quiet).
  static void SetStderr(bool on);
  static void SetMinimumStderrLevel(LogLevel level);

 private:
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

}  // namespace engine
