/*
 * Rethrows the exception being handled to read its message; outside a catch handler the bare throw
 * would end the program.
 */
#include "engine/core/guarded.h"

namespace engine::detail {

void LogCurrentException(std::string_view what, std::string_view who) {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Exception("{} in {}: {}", what, who, e.what());
  } catch (...) {
    Log::Exception("{} in {}: unknown exception", what, who);
  }
}

}  // namespace engine::detail
