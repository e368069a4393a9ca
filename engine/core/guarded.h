#pragma once
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/log.h"

namespace engine {

// The one exception barrier around a handler: runs `f`, and an exception it throws is
// reported as "<label>: <message>" and goes no further. `label` is a string or a
// callable that makes one, called only on a throw, so that nothing is built per call.
// The report goes to the log as an exception unless a reporter is given. True when
// `f` returned normally.
template <typename Label, typename F, typename Report>
bool Guarded(Label&& label, F&& f, Report&& report) {
  auto text = [&]() -> std::string {
    if constexpr (std::is_invocable_v<Label>) {
      return std::string(label());
    } else {
      return std::string(label);
    }
  };
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    report(text() + ": " + e.what());
  } catch (...) {
    report(text() + ": unknown exception");
  }
  return false;
}

template <typename Label, typename F>
bool Guarded(Label&& label, F&& f) {
  return Guarded(std::forward<Label>(label), std::forward<F>(f),
                 [](const std::string& line) { Log::Write(LogLevel::Exception, line); });
}

}  // namespace engine
