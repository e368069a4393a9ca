#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// UTF-8 text on the maintained utf8proc library: decoding, counting and Unicode case
// mapping for every script the game's languages use.
namespace engine::utf8 {

inline constexpr uint32_t kReplacement = 0xFFFD;

// Reads the code point at byte `i` and moves `i` past it; a malformed byte reads as
// U+FFFD and moves one byte. False at the end.
bool Next(std::string_view s, size_t& i, uint32_t& cp);
// Every code point of `s` into `out` (cleared first).
void Decode(std::string_view s, std::vector<uint32_t>& out);
void Append(std::string& out, uint32_t cp);
int CodePointCount(std::string_view s);
// The byte offset of code point `n` (the size when `s` has fewer).
size_t OffsetOf(std::string_view s, int n);

uint32_t ToUpper(uint32_t cp);
uint32_t ToLower(uint32_t cp);
// Case mapping of the code points in bytes [from, to) of `s`; the rest is kept.
std::string ToUpper(std::string_view s, size_t from = 0, size_t to = std::string_view::npos);
std::string ToLower(std::string_view s, size_t from = 0, size_t to = std::string_view::npos);

}  // namespace engine::utf8
