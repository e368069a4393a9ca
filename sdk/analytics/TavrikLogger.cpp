/*
 * Passes the tag and message as arguments to a fixed format, so braces inside a message, such as
 * those around event parameters, are not read as placeholders.
 */
#include "sdk/analytics/TavrikLogger.h"

#include "engine/core/log.h"

void TavrikLogger::Log(std::string_view message) { engine::Log::Info("{} {}", k_Tag, message); }
void TavrikLogger::LogWarning(std::string_view message) { engine::Log::Warning("{} {}", k_Tag, message); }
void TavrikLogger::LogError(std::string_view message) { engine::Log::Error("{} {}", k_Tag, message); }
void TavrikLogger::LogException(const std::exception& exception) {
  engine::Log::Exception("{} {}", k_Tag, exception.what());
}
