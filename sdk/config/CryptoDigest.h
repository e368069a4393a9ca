#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

// Digests over OpenSSL's libcrypto, which is opened on the first digest: a start that
// needs none does not load it.
enum class DigestKind { Md5, Sha256 };

// The digest's bytes. Throws std::runtime_error when libcrypto cannot be opened.
std::vector<uint8_t> ComputeDigest(DigestKind kind, std::string_view data);
