/*
 * Hashes a text in one call through libcrypto functions looked up at run time. The lookup runs
 * once and its outcome is kept, so after a failure later digests throw without trying again.
 */
#include "sdk/config/CryptoDigest.h"

#include <openssl/evp.h>

#include <mutex>
#include <stdexcept>

#include "engine/services/system_library.h"

namespace {

struct Crypto {
  decltype(&EVP_Digest) digest = nullptr;
  decltype(&EVP_md5) md5 = nullptr;
  decltype(&EVP_sha256) sha256 = nullptr;
};

const Crypto* Library() {
  static Crypto c;
  static bool ok = false;
  static std::once_flag once;
  std::call_once(once, [] {
    // Static, because the resolved pointers are used long after this lambda returns.
    static engine::SystemLibrary lib(GAME_CRYPTO_SONAME, "no digest can be made");
    ok = lib.ok() && lib.Resolve("EVP_Digest", c.digest) && lib.Resolve("EVP_md5", c.md5) &&
         lib.Resolve("EVP_sha256", c.sha256);
  });
  return ok ? &c : nullptr;
}

}  // namespace

std::vector<uint8_t> ComputeDigest(DigestKind kind, std::string_view data) {
  const Crypto* c = Library();
  if (!c) throw std::runtime_error("libcrypto (" GAME_CRYPTO_SONAME ") cannot be opened");
  std::vector<uint8_t> out(EVP_MAX_MD_SIZE);
  unsigned int len = 0;
  if (c->digest(data.data(), data.size(), out.data(), &len, kind == DigestKind::Md5 ? c->md5() : c->sha256(),
                nullptr) != 1)
    throw std::runtime_error("the digest failed");
  // Trims the buffer to the length written: 16 bytes for MD5, 32 for SHA-256.
  out.resize(len);
  return out;
}
