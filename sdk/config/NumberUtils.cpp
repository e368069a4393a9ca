#include "sdk/config/NumberUtils.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// A number read by the permissive grammar: its digits and the power of ten they carry.
struct Parsed {
  bool negative = false;
  std::string digits;  // without leading zeros; empty means zero
  int64_t exponent = 0;  // value = digits * 10^exponent
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool StripPrefix(std::string_view& s, std::string_view p) {
  if (s.substr(0, p.size()) != p) return false;
  s.remove_prefix(p.size());
  return true;
}
bool StripSuffix(std::string_view& s, std::string_view p) {
  if (s.size() < p.size() || s.substr(s.size() - p.size()) != p) return false;
  s.remove_suffix(p.size());
  return true;
}
// Takes at most one currency sign from the chosen end and trims after a match, so the space in "$
// 5" goes too.
bool StripCurrency(std::string_view& s, bool front) {
  for (std::string_view sign : {"\xC2\xA4", "$"}) {  // the culture-free currency sign, and the dollar
    if (front ? StripPrefix(s, sign) : StripSuffix(s, sign)) {
      s = Trim(s);
      return true;
    }
  }
  return false;
}

// Takes the sign (a leading or trailing + or -, or parentheses) and the currency sign
// off either end of `s`; whether the number is negative.
bool StripSignAndCurrency(std::string_view& s) {
  bool negative = false, signSeen = false;
  if (s.front() == '(' && s.back() == ')') {
    negative = signSeen = true;
    s = Trim(s.substr(1, s.size() - 2));
  }
  bool currency = StripCurrency(s, true);
  if (!signSeen && !s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    signSeen = true;
    s = Trim(s.substr(1));
  }
  if (!currency) currency = StripCurrency(s, true);
  if (!currency) currency = StripCurrency(s, false);
  if (!signSeen && !s.empty() && (s.back() == '+' || s.back() == '-')) {
    negative = s.back() == '-';
    s = Trim(s.substr(0, s.size() - 1));
  }
  if (!currency) StripCurrency(s, false);
  return negative;
}

// Reads digits with separators, then an optional fraction, from s[i]: their digits go
// to `all`, the count after the point to `fractionDigits`. Whether there was a digit.
bool ReadDigits(std::string_view s, size_t& i, std::string& all, int64_t& fractionDigits) {
  bool anyDigit = false;
  while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || (s[i] == ',' && anyDigit))) {
    if (s[i] != ',') {
      all += s[i];
      anyDigit = true;
    }
    ++i;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      all += s[i++];
      ++fractionDigits;
      anyDigit = true;
    }
  }
  return anyDigit;
}

// Reads an optional exponent ("e-3") from s[i]; false when an "e" has no digits.
bool ReadExponent(std::string_view s, size_t& i, int64_t& exp) {
  exp = 0;
  if (i >= s.size() || (s[i] != 'e' && s[i] != 'E')) return true;
  ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  size_t start = i;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    if (exp < 100000) exp = exp * 10 + (s[i] - '0');
    ++i;
  }
  if (i == start) return false;
  if (neg) exp = -exp;
  return true;
}

std::optional<Parsed> Parse(const std::string& text, bool allowFraction) {
  std::string_view s = Trim(text);
  if (s.empty()) return std::nullopt;
  Parsed p;
  p.negative = StripSignAndCurrency(s);
  size_t i = 0;
  std::string all;
  int64_t fractionDigits = 0;
  if (!ReadDigits(s, i, all, fractionDigits)) return std::nullopt;
  int64_t exp = 0;
  if (!ReadExponent(s, i, exp)) return std::nullopt;
  if (i != s.size()) return std::nullopt;
  size_t nz = all.find_first_not_of('0');
  p.digits = nz == std::string::npos ? std::string() : all.substr(nz);
  p.exponent = exp - fractionDigits;
  while (!p.digits.empty() && p.digits.back() == '0') {
    p.digits.pop_back();
    ++p.exponent;
  }
  if (!allowFraction && !p.digits.empty() && p.exponent < 0) return std::nullopt;
  return p;
}

std::optional<int64_t> ToLong(const Parsed& p) {
  if (p.digits.empty()) return 0;
  // Digits plus exponent is the decimal length of the value. An int64_t has at most 19 digits, so
  // longer values are refused before the multiplying, which also bounds the loop and keeps the
  // 128-bit total from overflowing.
  if (static_cast<int64_t>(p.digits.size()) + p.exponent > 19) return std::nullopt;
  unsigned __int128 v = 0;
  for (char c : p.digits) v = v * 10 + static_cast<unsigned>(c - '0');
  for (int64_t e = 0; e < p.exponent; ++e) v *= 10;
  const unsigned __int128 limit = static_cast<unsigned __int128>(std::numeric_limits<int64_t>::max()) + (p.negative ? 1 : 0);
  if (v > limit) return std::nullopt;
  // The negative range reaches one further than the positive one. The magnitude
  // 9223372036854775808 has no positive int64_t to negate, so the minimum is returned directly.
  if (p.negative) return v == limit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(v);
  return static_cast<int64_t>(v);
}

}  // namespace

int64_t NumberUtils::ConvertStringToLong(const std::string& text, int64_t def) {
  auto p = Parse(text, false);
  if (!p) return def;
  return ToLong(*p).value_or(def);
}

int NumberUtils::ConvertStringToInt(const std::string& text, int def) {
  auto p = Parse(text, false);
  if (!p) return def;
  auto v = ToLong(*p);
  if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return def;
  return static_cast<int>(*v);
}

double NumberUtils::ConvertStringToDouble(const std::string& text, double def) {
  auto p = Parse(text, true);
  if (!p) return def;
  if (p->digits.empty()) return p->negative ? -0.0 : 0.0;
  // Rebuilds a plain form that from_chars can read: "$1,250.5" has digits 12505 and exponent -1,
  // and is handed over as "12505e-1".
  std::string t = (p->negative ? "-" : "") + p->digits + "e" + std::to_string(p->exponent);
  double v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec == std::errc::result_out_of_range) {
    // Too small rounds to zero; too large is no number we can use.
    return p->exponent < 0 ? (p->negative ? -0.0 : 0.0) : def;
  }
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return def;
  return v;
}

float NumberUtils::ConvertStringToFloat(const std::string& text, float def) {
  // NaN marks a failed read, since a successful one is finite; it is then replaced by the float
  // default.
  double v = ConvertStringToDouble(text, std::numeric_limits<double>::quiet_NaN());
  if (std::isnan(v) || std::fabs(v) > std::numeric_limits<float>::max()) return def;
  return static_cast<float>(v);
}

// White space is not trimmed here, so "true" with a leading space gives the default.
bool NumberUtils::ConvertStringToBool(const std::string& text, bool def) {
  std::string t = text;
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* s : {"1", "true", "t", "yes", "y", "on"})
    if (t == s) return true;
  for (const char* s : {"0", "false", "f", "no", "n", "off", ""})
    if (t == s) return false;
  return def;
}

std::string NumberUtils::ConvertNumberToString(int64_t value) { return std::to_string(value); }

std::string NumberUtils::ConvertNumberToString(double value) {
  char buf[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same double.
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, p) : std::string();
}

void NumberUtils::GetTimeParamsFromSeconds(double seconds, int& days, int& hours, int& minutes, int& secs) {
  // The fraction is cut off first. 93784.9 becomes 93784: 1 day leaves 7384, 2 hours leave 184,
  // and that is 3 minutes and 4 seconds.
  int64_t total = seconds > 0 ? static_cast<int64_t>(seconds) : 0;
  days = static_cast<int>(total / 86400);
  total %= 86400;
  hours = static_cast<int>(total / 3600);
  total %= 3600;
  minutes = static_cast<int>(total / 60);
  secs = static_cast<int>(total % 60);
}
