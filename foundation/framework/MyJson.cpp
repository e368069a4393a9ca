/*
 * Parses JSON text by recursive descent in a single forward pass. Value looks at one character and
 * hands over to the reader for that kind, while Object and Array call back into Value for their
 * contents. The readers share a position, a line counter and the last failure message. A reader
 * that fails returns false, its callers pass that up unchanged, and Run turns it into the error
 * text, so no partly filled value gets out.
 */
#include "foundation/framework/MyJson.h"

#include "engine/core/utf8.h"

#include <charconv>

#include <fmt/format.h>

namespace {

// Bounds the recursion so that deeply nested input fails instead of exhausting the stack. The root
// is depth 0, so a value at depth 256 is still read and one at 257 is refused.
constexpr int kMaxDepth = 256;
constexpr const char* kBadValue = "Unable to parse value";
constexpr const char* kBadToken = "Invalid token";
constexpr const char* kNoColon = "Invalid token; expected ':'";


class Parser {
 public:
  explicit Parser(std::string_view t) : text_(t) {}

  std::optional<JsonValue> Run(std::string* error) {
    JsonValue v;
    bool ok = Value(v, 0);
    if (ok) {
      SkipWhite();
      // Only white space may follow the root value; "1 2" fails here although its first number is
      // valid.
      if (pos_ < text_.size()) ok = Fail(kBadToken);
    }
    if (!ok) {
      if (error) *error = fmt::format("Error: '{}' at line {}", what_, line_);
      return std::nullopt;
    }
    return v;
  }

 private:
  // Returns false so that a reader can record the message and give up in one statement.
  bool Fail(const char* what) {
    what_ = what;
    return false;
  }

  void SkipWhite() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      // Lines are counted here and inside strings, the two places where a newline can be consumed.
      if (c == '\n') ++line_;
      else if (c != ' ' && c != '\t' && c != '\r') break;
      ++pos_;
    }
  }

  bool Value(JsonValue& out, int depth) {
    if (depth > kMaxDepth) return Fail(kBadValue);
    SkipWhite();
    if (pos_ >= text_.size()) return Fail(kBadValue);
    char c = text_[pos_];
    switch (c) {
      case '{': return Object(out, depth);
      case '[': return Array(out, depth);
      case '"':
        out.type = JsonValue::Type::String;
        return String(out.string);
      case 't': return Word("true", out, JsonValue::Type::Bool, true);
      case 'f': return Word("false", out, JsonValue::Type::Bool, false);
      case 'n': return Word("null", out, JsonValue::Type::Null, false);
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return Number(out);
        return Fail(kBadValue);
    }
  }

  bool Word(std::string_view w, JsonValue& out, JsonValue::Type type, bool b) {
    // Compares only the word's own length, and substr shortens itself near the end of the text.
    // For "truex" the word matches and the leftover x is refused by whoever reads next.
    if (text_.substr(pos_, w.size()) != w) return Fail(kBadValue);
    pos_ += w.size();
    out.type = type;
    out.boolean = b;
    return true;
  }

  // Checks the JSON number grammar by hand before converting, as from_chars on its own would
  // accept forms such as "1." that JSON forbids.
  bool Number(JsonValue& out) {
    size_t start = pos_;
    auto digits = [&] {
      size_t s = pos_;
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
      return pos_ > s;
    };
    if (text_[pos_] == '-') ++pos_;
    // A leading zero stands alone: "012" stops after the 0, and the remaining 12 is refused by the
    // caller.
    if (pos_ < text_.size() && text_[pos_] == '0') ++pos_;
    else if (!digits()) return Fail(kBadValue);
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      if (!digits()) return Fail(kBadValue);
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (!digits()) return Fail(kBadValue);
    }
    double v = 0;
    auto [p, ec] = std::from_chars(text_.data() + start, text_.data() + pos_, v);
    // The conversion must end exactly where the grammar check ended. An out-of-range result is not
    // treated as a syntax error.
    if (ec == std::errc::invalid_argument || p != text_.data() + pos_) return Fail(kBadValue);
    out.type = JsonValue::Type::Number;
    out.number = v;  // out of range reads as the infinity or zero from_chars leaves
    return true;
  }

  // Reads four hex digits, the first being the most significant: "00e9" gives 0xE9. It sets no
  // message on failure, so its callers decide whether that is an error.
  bool Hex4(uint32_t& out) {
    if (pos_ + 4 > text_.size()) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
      char c = text_[pos_++];
      out <<= 4;
      if (c >= '0' && c <= '9') out |= static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') out |= static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') out |= static_cast<uint32_t>(c - 'A' + 10);
      else return false;
    }
    return true;
  }

  bool String(std::string& out) {
    // The caller has already seen the quote at this position, so it is skipped unchecked.
    ++pos_;  // the opening quote
    out.clear();
    while (true) {
      if (pos_ >= text_.size()) return Fail(kBadValue);
      char c = text_[pos_++];
      if (c == '"') return true;
      if (c == '\n') ++line_;
      if (c != '\\') {
        // Bytes are copied as they come, which carries UTF-8 sequences and raw line breaks through
        // unchanged.
        out.push_back(c);
        continue;
      }
      if (pos_ >= text_.size()) return Fail(kBadValue);
      char e = text_[pos_++];
      switch (e) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
          uint32_t cp = 0;
          if (!Hex4(cp)) return Fail(kBadValue);
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            // A high surrogate takes the low one that follows; alone it is no character.
            uint32_t lo = 0;
            size_t save = pos_;
            if (pos_ + 1 < text_.size() && text_[pos_] == '\\' && text_[pos_ + 1] == 'u') {
              pos_ += 2;
              if (Hex4(lo) && lo >= 0xDC00 && lo <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
              } else {
                pos_ = save;
                cp = 0xFFFD;
              }
            } else {
              cp = 0xFFFD;
            }
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            // A low surrogate with no high one before it becomes the replacement character, since
            // UTF-8 cannot encode surrogates.
            cp = 0xFFFD;
          }
          AppendUtf8(out, cp);
          break;
        }
        default: return Fail(kBadValue);
      }
    }
  }

  bool Object(JsonValue& out, int depth) {
    ++pos_;
    out.type = JsonValue::Type::Object;
    SkipWhite();
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
      return true;
    }
    while (true) {
      SkipWhite();
      // Also reached after a comma, so a trailing comma as in {"a":1,} is an error.
      if (pos_ >= text_.size() || text_[pos_] != '"') return Fail(kBadToken);
      std::string key;
      // Returns without calling Fail, which keeps the more exact message set inside String; the
      // nested Value calls do likewise.
      if (!String(key)) return false;
      SkipWhite();
      if (pos_ >= text_.size() || text_[pos_] != ':') return Fail(kNoColon);
      ++pos_;
      JsonValue v;
      if (!Value(v, depth + 1)) return false;
      out.object[key] = std::move(v);
      SkipWhite();
      if (pos_ >= text_.size()) return Fail(kBadToken);
      char c = text_[pos_++];
      if (c == '}') return true;
      if (c != ',') return Fail(kBadToken);
    }
  }

  bool Array(JsonValue& out, int depth) {
    ++pos_;
    out.type = JsonValue::Type::Array;
    SkipWhite();
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
      return true;
    }
    while (true) {
      JsonValue v;
      // After a comma a value must follow, so "[1,]" fails when Value meets the bracket.
      if (!Value(v, depth + 1)) return false;
      out.array.push_back(std::move(v));
      SkipWhite();
      if (pos_ >= text_.size()) return Fail(kBadToken);
      char c = text_[pos_++];
      if (c == ']') return true;
      if (c != ',') return Fail(kBadToken);
    }
  }

  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
  const char* what_ = kBadValue;
};

}  // namespace

void AppendUtf8(std::string& out, uint32_t cp) { engine::utf8::Append(out, cp); }

std::optional<JsonValue> JsonDecoder::DecodeText(std::string_view text, std::string* error) {
  return Parser(text).Run(error);
}
