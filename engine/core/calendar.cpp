/*
 * Converts between unix seconds, zone-free Civil readings and text. UTC goes through chrono
 * arithmetic alone, while local time goes through the C library and its std::tm. Format also
 * passes through std::tm, but Parse reads its fields by hand so that it can be strict or lenient.
 * Parse checks each field only against its own range; the conversions to a moment settle days past
 * a month's end.
 */
#include "engine/core/calendar.h"

#include <cctype>
#include <ctime>

#include <fmt/chrono.h>
#include <fmt/format.h>

namespace engine::calendar {

namespace {

using namespace std::chrono;

Civil FromTm(const std::tm& tm) {
  Civil c;
  // std::tm counts years from 1900 and months from 0, so 124 and 0 are January 2024.
  c.date = year{tm.tm_year + 1900} / month{static_cast<unsigned>(tm.tm_mon + 1)} / day{static_cast<unsigned>(tm.tm_mday)};
  c.time = hours{tm.tm_hour} + minutes{tm.tm_min} + seconds{tm.tm_sec};
  return c;
}

std::tm ToTm(const Civil& c) {
  std::tm tm{};
  tm.tm_year = static_cast<int>(c.date.year()) - 1900;
  tm.tm_mon = static_cast<int>(static_cast<unsigned>(c.date.month())) - 1;
  tm.tm_mday = static_cast<int>(static_cast<unsigned>(c.date.day()));
  const auto s = c.time.count();
  // Not wrapped at 24: a reading of 23:59:60 is 86400 seconds and gives hour 24, which mktime
  // carries into the next day.
  tm.tm_hour = static_cast<int>(s / 3600);
  tm.tm_min = static_cast<int>(s / 60 % 60);
  tm.tm_sec = static_cast<int>(s % 60);
  // A negative value leaves it to mktime to find out whether daylight saving applies.
  tm.tm_isdst = -1;
  return tm;
}

bool Space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

Civil Utc(int64_t unixSeconds) {
  const sys_seconds t{seconds{unixSeconds}};
  // floor rounds towards the past, so the time of day is never negative: -1 gives 1969-12-31
  // 23:59:59.
  const sys_days d = floor<days>(t);
  return Civil{year_month_day{d}, t - d};
}

Civil Local(int64_t unixSeconds) {
  const auto t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  return FromTm(tm);
}

int64_t FromUtc(const Civil& c) {
  // sys_days of a day past the month's end counts on from the month's first.
  const sys_days d{c.date};
  // 2023-02-30 comes out as 2023-03-02.
  return (d + c.time).time_since_epoch().count();
}

std::optional<int64_t> FromLocal(const Civil& c) {
  std::tm tm = ToTm(c);
  const std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  return static_cast<int64_t>(t);
}

std::string Format(const Civil& c, std::string_view pattern) {
  // The inner call wraps the pattern as a format string, "%Y-%m" becoming "{:%Y-%m}"; the outer
  // one applies it.
  return fmt::format(fmt::runtime(fmt::format("{{:{}}}", pattern)), ToTm(c));
}

std::optional<Civil> Parse(std::string_view text, std::string_view pattern, Digits digits, std::size_t* used) {
  const bool lenient = digits == Digits::UpToWidth;
  size_t at = 0;
  if (lenient)
    while (at < text.size() && Space(text[at])) ++at;
  // Reads a field of up to `width` digits (exactly `width` when strict) within [lo, hi].
  auto number = [&](size_t width, int lo, int hi, int& out) {
    size_t n = 0;
    int value = 0;
    while (at < text.size() && n < width && std::isdigit(static_cast<unsigned char>(text[at]))) {
      value = value * 10 + (text[at] - '0');
      // Fails instead of stopping early, so month "13" is refused and not read as 1 with a 3 left
      // over.
      if (value > hi) return false;
      ++at;
      ++n;
    }
    // "7" for a two-digit field is 7 when lenient and refused when strict.
    if (n == 0 || (!lenient && n != width) || value < lo) return false;
    out = value;
    return true;
  };
  // A lenient read that runs out of text right after a field keeps the rest at a zeroed
  // std::tm's values, as std::get_time does: year 1900, January, day 0.
  int y = 1900, mo = 1, d = 0, h = 0, mi = 0, s = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // Text that ends before the pattern does is refused, except after a field in a lenient read,
    // which leaves the loop below: "2024" passes for "%Y-%m", "2024-" does not.
    if (at >= text.size()) return std::nullopt;
    const char p = pattern[i];
    if (p == '%' && i + 1 < pattern.size()) {
      bool ok = false;
      switch (pattern[++i]) {
        case 'Y': ok = number(4, 0, 9999, y); break;
        // A fixed-width month 00 has always read as the December before.
        case 'm': ok = number(2, lenient ? 1 : 0, 12, mo); break;
        case 'd':
          if (lenient && Space(text[at])) ++at;
          ok = number(2, 1, 31, d);
          break;
        case 'H': ok = number(2, 0, 23, h); break;
        case 'M': ok = number(2, 0, 59, mi); break;
        case 'S': ok = number(2, 0, 60, s); break;
        default: break;
      }
      if (!ok) return std::nullopt;
      if (lenient && at == text.size()) break;
    } else if (lenient && Space(p)) {
      while (at < text.size() && Space(text[at])) ++at;
    } else if (text[at] == p ||
               (lenient && std::tolower(static_cast<unsigned char>(text[at])) == std::tolower(static_cast<unsigned char>(p)))) {
      ++at;
    } else {
      return std::nullopt;
    }
  }
  // Set only on success, and counted from the start of the text, skipped white space included.
  if (used) *used = at;
  else if (at != text.size()) return std::nullopt;
  return Civil{year{y} / month{static_cast<unsigned>(mo)} / day{static_cast<unsigned>(d)},
               hours{h} + minutes{mi} + seconds{s}};
}

}  // namespace engine::calendar
