#pragma once
#include <optional>
#include <string>

#include "sdk/analytics/EventParams.h"

// Debug text of events, for the SDK's log lines only.
class EventUtils {
 public:
  // The name, then " {" + the parameters + "}" when there are any.
  static std::string ConvertEventToString(const std::string& eventName, const std::optional<EventParams>& paramValues);
  // "\"name\": value" for numbers, "\"name\": \"value\"" otherwise, joined by ", ".
  static std::string ConvertDicParamsToString(const EventParams& params);
};
