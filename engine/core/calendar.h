#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Dates the game stores as text, in one place: patterns of %Y %m %d %H %M %S and
// literal characters, written through fmt and read back by the same fields.
namespace engine::calendar {

// A reading of a wall clock: a date and the seconds into that day, in no zone.
struct Civil {
  std::chrono::year_month_day date{};
  std::chrono::seconds time{0};  // a leap second reads as :60
};

// The wall clock at a moment (seconds since 1970) in UTC, or in the machine's zone.
Civil Utc(int64_t unixSeconds);
Civil Local(int64_t unixSeconds);

// The moment a reading names. A day past its month's end, or second 60, runs on into
// the next (as timegm and mktime count); the local one is none when out of range.
int64_t FromUtc(const Civil& c);
std::optional<int64_t> FromLocal(const Civil& c);

std::string Format(const Civil& c, std::string_view pattern);

// How strictly Parse reads a field.
enum class Digits {
  // As std::get_time does: leading white space skipped, one digit up to the field's
  // width (%Y four, the others two), letters matched in either case; text that ends
  // right after a field leaves the fields after it at 1900-01-00 00:00:00.
  UpToWidth,
  // Every field fills its width; nothing else is skipped. Month 00 is allowed and
  // runs back to the December before.
  Exact,
};

// The reading a text names, fields in their ranges (month 1-12, day 1-31, hour 0-23,
// minute 0-59, second 0-60); none otherwise. Text left after the pattern is allowed
// only when `used` asks for its end.
std::optional<Civil> Parse(std::string_view text, std::string_view pattern, Digits digits,
                           std::size_t* used = nullptr);

}  // namespace engine::calendar
