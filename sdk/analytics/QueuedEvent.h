#pragma once
#include <optional>
#include <string>

#include "sdk/analytics/EventParams.h"

// An event held until its back-end is ready, with its own copy of the parameters.
struct QueuedEvent {
  std::string EventName;
  std::optional<EventParams> Params;
};
