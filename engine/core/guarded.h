#pragma once
#include <exception>
#include <string_view>
#include <type_traits>

#include "engine/core/log.h"

namespace engine {

// The one exception barrier around a handler: a throwing handler is logged as an
// exception and the caller goes on. `who` is only read when something throws, so a
// caller may pass a callable that names the culprit lazily.
template <typename Who, typename F>
void Guarded(std::string_view what, Who&& who, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    if constexpr (std::is_invocable_v<Who>) {
      Log::Exception("{} in {}: {}", what, who(), e.what());
    } else {
      Log::Exception("{} in {}: {}", what, who, e.what());
    }
  } catch (...) {
    if constexpr (std::is_invocable_v<Who>) {
      Log::Exception("{} in {}: unknown exception", what, who());
    } else {
      Log::Exception("{} in {}: unknown exception", what, who);
    }
  }
}

}  // namespace engine
