#include "foundation/framework/MyJson.h"

#include "engine/core/utf8.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;

constexpr size_t kMaxDepth = 256;
constexpr const char* kBadValue = "Unable to parse value";
constexpr const char* kBadToken = "Invalid token";
constexpr const char* kNoColon = "Invalid token; expected ':'";

// Hands the text to nlohmann's lexer one byte at a time and leaves how far it got, so
// the reader can look back at the token just read (nlohmann keeps no sign on an integer 0).
class Cursor {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  Cursor(const char* p, const char** reached) : p_(p), reached_(reached) {}
  reference operator*() const { return *p_; }
  Cursor& operator++() {
    *reached_ = ++p_;
    return *this;
  }
  Cursor operator++(int) {
    Cursor before = *this;
    ++*this;
    return before;
  }
  bool operator==(const Cursor& o) const { return p_ == o.p_; }

 private:
  const char* p_;
  const char** reached_;
};

// Builds the JsonValue straight from nlohmann's events, so no second tree is made.
class Builder {
 public:
  explicit Builder(std::string_view text) : text_(text), reached_(text.data()) {}

  std::optional<JsonValue> Run(std::string* error) {
    bool ok;
    if (text_.starts_with("\xEF\xBB\xBF")) {
      ok = Fail(kBadValue, 1);  // a byte-order mark is no JSON value
    } else {
      const char* begin = text_.data();
      ok = json::sax_parse(Cursor(begin, &reached_), Cursor(begin + text_.size(), &reached_), this);
    }
    if (!ok) {
      if (error) *error = fmt::format("Error: '{}' at line {}", what_, line_);
      return std::nullopt;
    }
    return std::move(root_);
  }

  // nlohmann's event interface.
  bool null() { return Scalar(JsonValue::Type::Null); }
  bool boolean(bool b) {
    if (!Scalar(JsonValue::Type::Bool)) return false;
    slot_->boolean = b;
    return true;
  }
  bool number_integer(json::number_integer_t v) {
    return Number(v == 0 && ZeroWasNegative() ? -0.0 : static_cast<double>(v));
  }
  bool number_unsigned(json::number_unsigned_t v) { return Number(static_cast<double>(v)); }
  bool number_float(json::number_float_t v, const std::string&) { return Number(v); }
  bool string(std::string& s) {
    if (!Scalar(JsonValue::Type::String)) return false;
    slot_->string = std::move(s);
    return true;
  }
  bool binary(json::binary_t&) { return false; }  // never sent for JSON text
  bool start_object(size_t) { return Open(JsonValue::Type::Object); }
  bool start_array(size_t) { return Open(JsonValue::Type::Array); }
  bool key(std::string& k) {
    // A repeated key replaces the earlier value.
    slot_ = &(open_.back()->object[std::move(k)] = JsonValue{});
    return true;
  }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool parse_error(size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    // The offset is one past the last byte read; a newline belongs to the line it ends.
    size_t last = std::min(position, text_.size() + 1);
    return Fail(Describe(ex), LineAt(last > 0 ? last - 1 : 0));
  }

 private:
  // Names the fault after what the reader waited for, which nlohmann's message tells:
  // "... syntax error while parsing <what it waited for> - <the fault>".
  const char* Describe(const nlohmann::detail::exception& ex) const {
    if (ex.id == 406) return "Number out of range";
    std::string_view message = ex.what();
    constexpr std::string_view kWhile = "while parsing ";
    size_t at = message.find(kWhile);
    if (at == std::string_view::npos) return kBadValue;
    message.remove_prefix(at + kWhile.size());
    size_t dash = message.find(" - ");
    std::string_view waited = message.substr(0, dash);
    std::string_view fault = dash == std::string_view::npos ? std::string_view() : message.substr(dash + 3);
    if (waited == "object separator") return kNoColon;
    // Only a string can be a key: a bad one is a bad value, anything else a bad token.
    if (waited == "object key") return fault.starts_with("invalid string") ? StringFault(fault) : kBadToken;
    // Past the whole text's value only the end may follow.
    if (waited == "value" && !whole_) return StringFault(fault);
    return kBadToken;
  }

  // Forms nlohmann refuses that carry a message of their own.
  static const char* StringFault(std::string_view fault) {
    if (fault.starts_with("invalid string: control character"))
      return "Invalid string; a control character must be escaped";
    if (fault.starts_with("invalid string: surrogate")) return "Invalid string; a lone surrogate escape";
    if (fault.starts_with("invalid string: ill-formed UTF-8")) return "Invalid string; ill-formed UTF-8";
    return kBadValue;
  }

  // Picks where the next value goes: the root, the slot a key made, or a new array element.
  bool Place() {
    if (open_.size() > kMaxDepth) return Fail(kBadValue, LineAt(Read() - 1));
    if (!open_.empty() && open_.back()->type == JsonValue::Type::Array) slot_ = &open_.back()->array.emplace_back();
    else if (open_.empty()) slot_ = &root_;
    return true;
  }

  bool Scalar(JsonValue::Type type) {
    if (!Place()) return false;
    slot_->type = type;
    whole_ = open_.empty();
    return true;
  }

  bool Number(double v) {
    if (!Scalar(JsonValue::Type::Number)) return false;
    slot_->number = v;
    return true;
  }

  bool Open(JsonValue::Type type) {
    if (!Place()) return false;
    slot_->type = type;
    // Open containers are the last element of their parent or a map node: they stay put.
    open_.push_back(slot_);
    return true;
  }

  bool Close() {
    open_.pop_back();
    whole_ = open_.empty();
    return true;
  }

  // Bytes the lexer has taken so far.
  size_t Read() const { return static_cast<size_t>(reached_ - text_.data()); }

  // The integer token just read was "0" or "-0"; the lexer has taken one byte past it
  // unless the text ended there.
  bool ZeroWasNegative() const {
    size_t read = Read();
    size_t end = read == text_.size() && text_.ends_with('0') ? read : read - 1;
    return end >= 2 && text_[end - 2] == '-';
  }

  int LineAt(size_t offset) const {
    std::string_view before = text_.substr(0, std::min(offset, text_.size()));
    return 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
  }

  bool Fail(const char* what, int line) {
    what_ = what;
    line_ = line;
    return false;
  }

  std::string_view text_;
  const char* reached_;
  JsonValue root_;
  JsonValue* slot_ = &root_;
  std::vector<JsonValue*> open_;
  bool whole_ = false;  // the text's one value is read
  const char* what_ = kBadValue;
  int line_ = 1;
};

}  // namespace

void AppendUtf8(std::string& out, uint32_t cp) { engine::utf8::Append(out, cp); }

std::optional<JsonValue> JsonDecoder::DecodeText(std::string_view text, std::string* error) {
  return Builder(text).Run(error);
}
