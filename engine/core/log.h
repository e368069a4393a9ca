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

  // Appends every line to this file from now on; empty path closes it. A file that
  // reaches kRotateBytes (at open or while written) is renamed to PATH.1, replacing
  // the one before, and a new one begins: the log never holds more than two files.
  static void SetFile(const std::string& path);
  static constexpr long kRotateBytes = 4L * 1024 * 1024;
  // A line longer than this is cut, saying how much was left out.
  static constexpr size_t kMaxLineBytes = 2000;
  // At most `max` bytes of a value to quote in a line, marked when cut.
  static std::string Prefix(std::string_view text, size_t max = 80);
  // Standard error output on or off (tests keep it quiet).
  static void SetStderr(bool on);
  static void SetMinimumStderrLevel(LogLevel level);

 private:
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

}  // namespace engine
