/*
 * Renders an event as one line of readable text, with its parameters in the order they were added.
 */
#include "sdk/analytics/EventUtils.h"

std::string EventUtils::ConvertEventToString(const std::string& eventName, const std::optional<EventParams>& paramValues) {
  if (!paramValues || paramValues->empty()) return eventName;
  return eventName + " {" + ConvertDicParamsToString(*paramValues) + "}";
}

std::string EventUtils::ConvertDicParamsToString(const EventParams& params) {
  std::string out;
  for (const auto& [name, value] : params) {
    if (!out.empty()) out += ", ";
    out += "\"" + name + "\": ";
    // A missing value is not a number, so it is shown as a pair of empty quotes.
    out += IsNumber(value) ? ParamText(value) : "\"" + ParamText(value) + "\"";
  }
  return out;
}
