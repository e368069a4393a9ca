/*
 * Keeps event parameters as a short list searched by name and turns their values into text. Names
 * stay unique because entries are added only through Set.
 */
#include "sdk/analytics/EventParams.h"

#include <charconv>

// A repeated name keeps its first place and takes its last value: a=1, b=2, a=3 becomes a=3, b=2.
EventParams::EventParams(std::initializer_list<Entry> entries) {
  for (const auto& e : entries) Set(e.first, e.second);
}

void EventParams::Set(const std::string& name, ParamValue value) {
  for (auto& e : entries_) {
    if (e.first == name) {
      e.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(name, std::move(value));
}

// The pointer refers into the list, so a later Set may invalidate it.
const ParamValue* EventParams::Find(const std::string& name) const {
  for (const auto& e : entries_)
    if (e.first == name) return &e.second;
  return nullptr;
}

std::string ParamText(const ParamValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* i = std::get_if<int64_t>(&value)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&value)) {
    char buf[64];
    // Without a precision this writes the shortest text that reads back as the same double, so 0.1
    // gives "0.1".
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, *d);
    return ec == std::errc() ? std::string(buf, p) : std::string();
  }
  return {};
}

bool IsNumber(const ParamValue& value) {
  return std::holds_alternative<int64_t>(value) || std::holds_alternative<double>(value);
}
