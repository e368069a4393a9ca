#pragma once
#include <exception>
#include <string_view>
#include <type_traits>

#include "engine/core/log.h"

namespace engine {

namespace detail {
// Logs the exception being handled; out of line, so that the barrier costs nothing
// on the path where nothing throws.
[[gnu::cold]] void LogCurrentException(std::string_view what, std::string_view who);
}  // namespace detail

// The one exception barrier around a handler: a throwing handler is logged as an
// exception and the caller goes on. `who` is only read when something throws, so a
// caller may pass a callable that names the culprit lazily.
template <typename Who, typename F>
void Guarded(std::string_view what, Who&& who, F&& f) {
  try {
    f();
  } catch (...) {
    if constexpr (std::is_invocable_v<Who>) {
      detail::LogCurrentException(what, who());
    } else {
      detail::LogCurrentException(what, who);
    }
  }
}

}  // namespace engine
