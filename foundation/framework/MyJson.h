#pragma once
#include <cstdint>
#include <string>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The game's JSON reader, on nlohmann: objects (a repeated key replaces the earlier value),
// arrays, strings with the standard escapes (\u pairs make one code point; a lone
// surrogate, a raw control character or ill-formed UTF-8 is refused), numbers as doubles,
// true, false and null.
struct JsonValue {
  enum class Type { Null, Bool, Number, String, Array, Object };
  Type type = Type::Null;
  bool boolean = false;
  double number = 0;
  std::string string;
  std::vector<JsonValue> array;
  std::map<std::string, JsonValue> object;

  bool isNull() const { return type == Type::Null; }
  bool isString() const { return type == Type::String; }
  bool isObject() const { return type == Type::Object; }
};

class JsonDecoder {
 public:
  // The value, or none on a syntax error; the error message is then
  // "Error: '<what>' at line <n>" (lines counted from 1).
  static std::optional<JsonValue> DecodeText(std::string_view text, std::string* error = nullptr);
};

// Appends one code point to a UTF-8 string.
void AppendUtf8(std::string& out, uint32_t cp);
