/*
 * Turns pairs of hex digits, in either case, into colour channels from 0 to 1, with alpha 1 when
 * only six digits are given.
 */
#pragma once
#include <optional>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

// A colour from 6 (RGB) or 8 (RGBA) hex digits, without any '#'; none otherwise.
inline std::optional<Color> ParseHexColor(std::string_view digits) {
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
  float ch[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < digits.size(); i += 2) {
    const int hi = digit(digits[i]), lo = digit(digits[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // "80" gives 8 * 16 + 0 = 128, stored as 128 / 255, about 0.502.
    ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{ch[0], ch[1], ch[2], ch[3]};
}

}  // namespace engine
