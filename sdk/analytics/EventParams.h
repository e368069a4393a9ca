#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// A parameter value of an analytics event: missing, text, integer or floating number.
using ParamValue = std::variant<std::monostate, std::string, int64_t, double>;

// The parameters of one event, in the order they were added (the order they are sent).
class EventParams {
 public:
  using Entry = std::pair<std::string, ParamValue>;
  EventParams() = default;
  EventParams(std::initializer_list<Entry> entries);

  // Replaces the value of an existing name in place, else appends.
  void Set(const std::string& name, ParamValue value);
  const ParamValue* Find(const std::string& name) const;
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};

// Culture-free text of a value; a missing value is empty text.
std::string ParamText(const ParamValue& value);
bool IsNumber(const ParamValue& value);
