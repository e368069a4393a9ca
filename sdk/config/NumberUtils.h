#pragma once
#include <cstdint>
#include <string>

// Culture-free conversions of remote and stored texts. Every one returns the given
// default for an empty text or one it cannot read.
class NumberUtils {
 public:
  // Permissive grammar: white space around, a leading or trailing sign, parentheses for
  // a negative, thousands separators, a currency sign, an exponent; for whole numbers a
  // decimal point only followed by zeros (once the exponent is applied).
  static int64_t ConvertStringToLong(const std::string& text, int64_t def);
  static int ConvertStringToInt(const std::string& text, int def);
  static double ConvertStringToDouble(const std::string& text, double def);
  static float ConvertStringToFloat(const std::string& text, float def);
  // "1", "true", "t", "yes", "y", "on" (any case) are true; "0", "false", "f", "no", "n",
  // "off" and the empty text are false.
  static bool ConvertStringToBool(const std::string& text, bool def);
  static std::string ConvertNumberToString(int64_t value);
  static std::string ConvertNumberToString(double value);
  // Negative input counts as 0.
  static void GetTimeParamsFromSeconds(double seconds, int& days, int& hours, int& minutes, int& secs);
};
