/*
 * Checks calendar parsing, formatting and conversion to and from seconds, largely by comparing
 * them with the C and C++ libraries. Lenient parsing must agree with std::get_time on good and bad
 * texts alike, and local time with localtime_r. Exact parsing, formatting and UTC conversion are
 * held to fixed values instead.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>

#include "engine/core/calendar.h"

namespace {

using engine::calendar::Civil;
using engine::calendar::Digits;
namespace cal = engine::calendar;

// What std::get_time made of a text: the UTC seconds, none on a failure; `whole` asks
// that nothing follow.
std::optional<int64_t> GetTime(const std::string& text, const char* pattern, bool whole) {
  // Zeroed because get_time writes only the fields its pattern names; a date-only pattern must
  // leave the time at midnight.
  std::tm tm{};
  std::istringstream in(text);
  in >> std::get_time(&tm, pattern);
  if (in.fail() || (whole && in.peek() != std::char_traits<char>::eof())) return std::nullopt;
  // timegm normalises days past the month's end, so 2024-02-30 counts as 1 March if get_time lets
  // it through.
  return static_cast<int64_t>(timegm(&tm));
}

// A null last argument asks Parse to take the whole text; passing &used permits leftovers, as
// whole = false does in GetTime. Both return an optional, so one comparison covers refusal and
// value.
std::optional<int64_t> Read(const std::string& text, const char* pattern, bool whole) {
  size_t used = 0;
  auto c = cal::Parse(text, pattern, Digits::UpToWidth, whole ? nullptr : &used);
  if (!c) return std::nullopt;
  return cal::FromUtc(*c);
}

TEST(CalendarTest, ReadsAsLenientlyAsGetTime) {
  for (const char* text : {"2024-01-05", "2024-1-5", " 2024-01-05", "2024-01- 5", "24-01-05", "2024-02-30",
                           "2024-13-01", "2024-00-10", "2024-01-00", "2024-01-32", "2024/01/05", "2024-01-05x",
                           "2024-01-05 ", "20240-01-05", "2024-01", "", "1/5/2024", "2024-01-055", "2024-", "2024", "2024-01-"}) {
    EXPECT_EQ(Read(text, "%Y-%m-%d", true), GetTime(text, "%Y-%m-%d", true)) << '"' << text << '"';
  }
  for (const char* text : {"2024-03-01T10:20:30", "2024-03-01t10:20:30", "2024-03-01T10:20:30Z", "2024-03-01T24:00:00",
                           "2024-03-01T23:59:60", "2024-03-01T10:20", "2024-03-01 10:20:30", "2024-03-01T1:2:3", "2024-03-01T", "2024-03-01T10:"}) {
    EXPECT_EQ(Read(text, "%Y-%m-%dT%H:%M:%S", false), GetTime(text, "%Y-%m-%dT%H:%M:%S", false)) << '"' << text << '"';
  }
}

TEST(CalendarTest, ExactFieldsFillTheirWidths) {
  const auto c = cal::Parse("20230523143005", "%Y%m%d%H%M%S", Digits::Exact);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->date, std::chrono::year{2023} / 5 / 23);
  EXPECT_EQ(c->time.count(), 14 * 3600 + 30 * 60 + 5);
  // In order: a digit short, a digit over, a leading space, a trailing letter, month 13, day 0,
  // hour 24, minute 60 and second 61.
  for (const char* text : {"2023052314300", "202305231430055", " 20230523143005", "2023052314300x", "20231323143005",
                           "20230500143005", "20230523243005", "20230523146005", "20230523143061"})
    EXPECT_FALSE(cal::Parse(text, "%Y%m%d%H%M%S", Digits::Exact)) << text;
  EXPECT_TRUE(cal::Parse("20230523143060", "%Y%m%d%H%M%S", Digits::Exact)) << "a leap second";
  // Month 00 stays what the stamps always made of it: the December before.
  const auto zero = cal::Parse("20230023000000", "%Y%m%d%H%M%S", Digits::Exact);
  ASSERT_TRUE(zero);
  EXPECT_EQ(cal::FromLocal(*zero), cal::FromLocal(Civil{std::chrono::year{2022} / 12 / 23, std::chrono::seconds{0}}));
}

TEST(CalendarTest, FormatsEveryFieldZeroPadded) {
  // Civil holds a date and the seconds since midnight, here 11049. Month, day, hour, minute and
  // second are all single digits, so a missing zero would show in each.
  const Civil c{std::chrono::year{2027} / 1 / 5, std::chrono::seconds{3 * 3600 + 4 * 60 + 9}};
  EXPECT_EQ(cal::Format(c, "%Y-%m-%d"), "2027-01-05");
  EXPECT_EQ(cal::Format(c, "%Y%m%d%H%M%S"), "20270105030409");
  EXPECT_EQ(cal::Format(c, "%Y-%m-%d %H:%M:%S"), "2027-01-05 03:04:09");
}

TEST(CalendarTest, UtcReadingsRoundTripAndADayPastTheMonthRunsOn) {
  // -1 is the last second of 1969; rounding toward zero when splitting off the days would put it
  // on 1 January 1970.
  for (int64_t t : {int64_t{0}, int64_t{86399}, int64_t{951782400} /* 2000-02-29 */, int64_t{1798416000}, int64_t{-1}}) {
    const Civil c = cal::Utc(t);
    EXPECT_EQ(cal::FromUtc(c), t) << t;
  }
  EXPECT_EQ(cal::Utc(951782400).date, std::chrono::year{2000} / 2 / 29);
  EXPECT_EQ(cal::Utc(951782399).date, std::chrono::year{2000} / 2 / 28);
  // February 2023 has 28 days, so day 30 runs two days on, to 2 March.
  const Civil past{std::chrono::year{2023} / 2 / 30, std::chrono::seconds{0}};
  EXPECT_EQ(cal::FromUtc(past), cal::FromUtc(Civil{std::chrono::year{2023} / 3 / 2, std::chrono::seconds{0}}));
}

TEST(CalendarTest, LocalReadingsAgreeWithTheCLibrary) {
  // The zone is whatever the machine uses, so the expected text comes from the C library and not
  // from constants.
  for (int64_t t : {int64_t{1700000000}, int64_t{1711846800}, int64_t{1798416000}}) {
    const auto tt = static_cast<std::time_t>(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    EXPECT_EQ(cal::Format(cal::Local(t), "%Y-%m-%d %H:%M:%S"), buf);
    EXPECT_EQ(cal::FromLocal(cal::Local(t)), t);
  }
}

}  // namespace
