#pragma once
#include <string>
#include <string_view>

class EncryptionUtils {
 public:
  // Lower-case hexadecimal MD5 of the bytes (32 characters).
  static std::string GenerateMD5(std::string_view text);
};
