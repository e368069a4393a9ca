/*
 * Computes SHA-256 through ComputeDigest; HexUpper writes the 32 bytes of Digest as 64 upper-case
 * characters.
 */
#include "sdk/config/Sha256.h"

#include <algorithm>

#include "sdk/config/CryptoDigest.h"

std::array<uint8_t, 32> Sha256::Digest(std::string_view data) {
  std::array<uint8_t, 32> out{};
  auto digest = ComputeDigest(DigestKind::Sha256, data);
  std::copy_n(digest.begin(), std::min(digest.size(), out.size()), out.begin());
  return out;
}

std::string Sha256::HexUpper(std::string_view data) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  auto digest = Digest(data);
  std::string hex;
  hex.reserve(digest.size() * 2);
  for (uint8_t b : digest) {
    // The high four bits come first: the byte 0x3A becomes "3A".
    hex.push_back(kHex[b >> 4]);
    hex.push_back(kHex[b & 15]);
  }
  return hex;
}
