#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Stored names of enum values. A folder that owns an enum specializes
// `enum_names::Table<E>` beside it, with a `static_assert(enum_names::Covers(...))`
// so that a new value cannot be added without its name: the names are parts of
// stored keys and values.
namespace enum_names {
template <typename E>
struct Table;

// True when a table of N names runs exactly from the enum's value 0 to `last`.
template <typename E, size_t N>
constexpr bool Covers(const std::array<std::string_view, N>& /*names*/, E last) {
  return N == static_cast<size_t>(last) + 1;
}
}  // namespace enum_names

// The stored name of an enum value; "" for a value outside the enumeration.
template <typename E>
std::string EnumName(E value) {
  const auto& names = enum_names::Table<E>::names;
  auto i = static_cast<int64_t>(value);
  if (i < 0 || i >= static_cast<int64_t>(names.size())) return {};
  return std::string(names[static_cast<size_t>(i)]);
}

template <typename E>
std::optional<E> ParseEnum(std::string_view text) {
  const auto& names = enum_names::Table<E>::names;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == text) return static_cast<E>(i);
  return std::nullopt;
}

template <typename E>
constexpr int EnumCount() {
  return static_cast<int>(enum_names::Table<E>::names.size());
}
