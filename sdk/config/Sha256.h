#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// SHA-256 (FIPS 180-4) of a byte string.
class Sha256 {
 public:
  static std::array<uint8_t, 32> Digest(std::string_view data);
  static std::string HexUpper(std::string_view data);
};
