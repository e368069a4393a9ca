/*
 * Walks UTF-8 text through Next, on which decoding, counting, offsets and case mapping rest, so
 * they agree on how malformed bytes count. Append is the reverse step, and Map combines both.
 */
#include "engine/core/utf8.h"

#include <utf8proc.h>

#include <algorithm>

namespace engine::utf8 {

bool Next(std::string_view s, size_t& i, uint32_t& cp) {
  if (i >= s.size()) return false;
  utf8proc_int32_t c = 0;
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i);
  const utf8proc_ssize_t n = utf8proc_iterate(p, static_cast<utf8proc_ssize_t>(s.size() - i), &c);
  if (n <= 0 || c < 0) {
    // Moving one byte guarantees progress, so loops over Next end. An "A", a stray 0xFF byte and a
    // "B" count as three code points.
    cp = kReplacement;
    ++i;
    return true;
  }
  cp = static_cast<uint32_t>(c);
  i += static_cast<size_t>(n);
  return true;
}

void Decode(std::string_view s, std::vector<uint32_t>& out) {
  out.clear();
  size_t i = 0;
  uint32_t cp = 0;
  while (Next(s, i, cp)) out.push_back(cp);
}

void Append(std::string& out, uint32_t cp) {
  utf8proc_uint8_t buf[4];
  const utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(cp), buf);
  if (n <= 0) {
    // Recurses once at most, since the replacement character itself can be encoded.
    Append(out, kReplacement);
    return;
  }
  out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

int CodePointCount(std::string_view s) {
  int n = 0;
  size_t i = 0;
  uint32_t cp = 0;
  while (Next(s, i, cp)) ++n;
  return n;
}

size_t OffsetOf(std::string_view s, int n) {
  size_t i = 0;
  uint32_t cp = 0;
  // In "éa" the first letter takes two bytes, so n = 1 gives 2 and n = 5 gives 3. Zero or less
  // gives 0.
  for (int k = 0; k < n && Next(s, i, cp); ++k) {
  }
  return std::min(i, s.size());
}

uint32_t ToUpper(uint32_t cp) { return static_cast<uint32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(cp))); }
uint32_t ToLower(uint32_t cp) { return static_cast<uint32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(cp))); }

namespace {
std::string Map(std::string_view s, size_t from, size_t to, uint32_t (*f)(uint32_t)) {
  from = std::min(from, s.size());
  const size_t end = std::min(to, s.size());
  std::string out(s.substr(0, from));
  // A code point that starts before `end` is mapped whole even if it reaches past it, so the tail
  // is copied from `i`, not `end`. The result can differ in byte length from the input.
  size_t i = from;
  uint32_t cp = 0;
  while (i < end && Next(s, i, cp)) Append(out, f(cp));
  if (i < s.size()) out += s.substr(i);
  return out;
}
}  // namespace

std::string ToUpper(std::string_view s, size_t from, size_t to) {
  // The cast picks the code point overload, as the name alone is ambiguous.
  return Map(s, from, to, static_cast<uint32_t (*)(uint32_t)>(&ToUpper));
}
std::string ToLower(std::string_view s, size_t from, size_t to) {
  return Map(s, from, to, static_cast<uint32_t (*)(uint32_t)>(&ToLower));
}

}  // namespace engine::utf8
