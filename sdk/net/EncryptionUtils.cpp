/*
 * Writes the MD5 of a text as lower-case hexadecimal, high four bits first: 0x3A gives "3a".
 */
#include "sdk/net/EncryptionUtils.h"

#include "sdk/config/CryptoDigest.h"

std::string EncryptionUtils::GenerateMD5(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t b : ComputeDigest(DigestKind::Md5, text)) {
    hex.push_back(kHex[b >> 4]);
    hex.push_back(kHex[b & 15]);
  }
  return hex;
}
