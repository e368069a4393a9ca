/*
 * Loads the key-to-text table of the current language and serves its texts, formatted and cased.
 * initRes fills the table and ChangeLang then refills the registered labels, so a language switch
 * needs the code set first, then these two in that order. The static lookup uses the shared
 * instance without creating it: before the first Instance() call it works on the caller's default.
 * A separate English table, read on first use, leads from a text back to its key.
 */
#include "foundation/data/MutilLanguage.h"

#include <algorithm>
#include <charconv>

#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "engine/resources/resources.h"
#include "engine/ui/graphic.h"
#include "foundation/framework/MyFramework.h"
#include "foundation/framework/MyJson.h"
#include "foundation/framework/TextMutil.h"

namespace {

// Hands out the pointer by reference, so Instance can fill it while Exists can test it without
// creating anything.
MutilLanguage*& Slot() {
  static MutilLanguage* instance = nullptr;
  return instance;
}

// Byte length of the first code point.
size_t FirstLength(const std::string& s) {
  size_t i = 0;
  uint32_t cp;
  engine::utf8::Next(s, i, cp);
  return i;
}

}  // namespace

MutilLanguage* MutilLanguage::Instance() {
  if (!Slot()) Slot() = new MutilLanguage();
  return Slot();
}

bool MutilLanguage::Exists() { return Slot() != nullptr; }

bool MutilLanguage::LoadTable(const std::string& file, std::unordered_map<std::string, std::string>& into) {
  auto text = engine::Resources::LoadText(file);
  // Under 10 bytes counts as empty: {"a":"b"} has 9 and is refused.
  if (!text || text->size() < 10) {
    engine::Log::Error("MutilLanguage: the language file {} is missing or empty", file);
    return false;
  }
  std::string error;
  auto json = JsonDecoder::DecodeText(*text, &error);
  if (!json) {
    engine::Log::Error("MutilLanguage: the language file {} does not parse: {}", file, error);
    return false;
  }
  if (!json->isObject()) {
    engine::Log::Error("MutilLanguage: the language file {} is not an object of texts", file);
    return false;
  }
  // Cleared only after every check has passed, so a failed load leaves the target as it was.
  into.clear();
  for (auto& [key, value] : json->object) {
    if (value.isString()) into[key] = value.string;
    else if (!value.isNull()) engine::Log::Warning("MutilLanguage: {} in {} is not a text; left out", key, file);
  }
  return true;
}

void MutilLanguage::initRes() {
  languageCode4mutil = MyFramework::languageCode;
  std::string file = "Langs/" + languageCode4mutil;
  auto text = engine::Resources::LoadText(file);
  // A missing file switches to the fallback here; the retry below is for one that is long enough
  // but does not load.
  if (!text || text->size() < 10) file = kFallbackFile;
  // Without this, two failed loads would leave the previous language's texts in place.
  dicStringCurr.clear();
  if (!LoadTable(file, dicStringCurr) && file != kFallbackFile) {
    engine::Log::Error("MutilLanguage: {} replaced by {}", file, kFallbackFile);
    file = kFallbackFile;
    LoadTable(file, dicStringCurr);
  }
  if (loggedLanguage_ != languageCode4mutil) missingLogged_.clear();
  loggedLanguage_ = languageCode4mutil;
}

const std::string* MutilLanguage::KeyOfEnglishText(const std::string& text) {
  if (!englishRead_) {
    // Set before the read, so a failed load is not tried again on each call.
    englishRead_ = true;
    if (LoadTable(kFallbackFile, english_))
      for (const auto& [key, value] : english_) {
        auto [it, added] = keyOfEnglish_.emplace(value, key);
        // The map's iteration order is unspecified; taking the smallest key makes the choice
        // stable. If "accept" and "btn_ok" both read "OK", the result is "accept".
        if (!added && key < it->second) it->second = key;
      }
  }
  // The returned pointer leads into maps that are filled only once, so it stays valid as long as
  // the instance.
  if (auto it = keyOfEnglish_.find(text); it != keyOfEnglish_.end()) return &it->second;
  // A label built with a key for its text ("SkillTree").
  if (auto it = english_.find(text); it != english_.end()) return &it->first;
  return nullptr;
}

void MutilLanguage::LogMissing(const std::string& key) {
  // Once per key and language, so a translator gets a list, not a flood.
  if (!missingLogged_.insert(key).second) return;
  engine::Log::Warning("MutilLanguage: no text for the key '{}' in the language '{}'", key, languageCode4mutil);
}

void MutilLanguage::ChangeLang() {
  auto labels = listTxt;  // a refill may register or drop labels
  for (auto& l : labels)
    if (TextMutil* t = l.get()) t->setText();
}

void MutilLanguage::Register(TextMutil* label) {
  if (!label) return;
  std::erase_if(listTxt, [](const engine::Ref<TextMutil>& r) { return !r; });
  // A label already listed keeps its place, and so its turn in ChangeLang.
  if (std::none_of(listTxt.begin(), listTxt.end(), [label](const engine::Ref<TextMutil>& r) { return r.get() == label; }))
    listTxt.emplace_back(label);
}

void MutilLanguage::Unregister(TextMutil* label) {
  std::erase_if(listTxt, [label](const engine::Ref<TextMutil>& r) { return !r || r.get() == label; });
}

std::string MutilLanguage::getStringWithKey(const std::string& key, StateCapText stateCap, FormatText stateFormat,
                                            const std::vector<std::string>& obFormat, const std::string& defaulttxt) {
  std::string result = defaulttxt;
  if (MutilLanguage* self = Slot()) {
    if (auto it = self->dicStringCurr.find(key); it != self->dicStringCurr.end()) result = it->second;
    else self->LogMissing(key);
  }
  // Runs on the default text too, and before the case change, so arguments are cased as well: "hi
  // {0}" with "Bob" and AllCap gives "HI BOB".
  if (stateFormat == FormatText::F_String || stateFormat == FormatText::F_Int || stateFormat == FormatText::F_Float)
    result = Format(result, obFormat);
  return ChangeCase(result, stateCap);
}

void MutilLanguage::setTextWithoutTextMulti(engine::ui::Text* label, const std::string& va) {
  if (Exists() && label) label->setText(va);
}

std::string MutilLanguage::Format(const std::string& text, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    // Tested before placeholders, so "{{0}}" comes out as "{0}" and not as the argument.
    if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
      out.push_back(c);
      i += 2;
      continue;
    }
    if (c == '{') {
      size_t close = text.find('}', i + 1);
      if (close != std::string::npos) {
        std::string_view inner(text.data() + i + 1, close - i - 1);
        size_t cut = inner.find_first_of(",:");
        std::string_view number = inner.substr(0, cut);
        size_t index = 0;
        auto [p, ec] = std::from_chars(number.data(), number.data() + number.size(), index);
        // The digits must fill the whole part before the cut: "{0x}" stays as written.
        if (!number.empty() && ec == std::errc() && p == number.data() + number.size() && index < args.size()) {
          std::string value = args[index];
          if (cut != std::string_view::npos && inner[cut] == ',') {
            // With no ':' the count is huge and substr stops at the end: "{0,5}" gives "5",
            // "{0,-6:N2}" gives "-6".
            std::string_view w = inner.substr(cut + 1, inner.find(':', cut) - cut - 1);
            int width = 0;
            auto [wp, wec] = std::from_chars(w.data(), w.data() + w.size(), width);
            if (wec == std::errc() && wp == w.data() + w.size()) {
              size_t n = static_cast<size_t>(width < 0 ? -width : width);
              if (value.size() < n) {
                std::string pad(n - value.size(), ' ');
                // A positive width pads on the left, a negative one on the right: "7" becomes "
                // 7" for 3 and "7  " for -3.
                value = width < 0 ? value + pad : pad + value;
              }
            }
          }
          // The argument is appended without being scanned, so braces inside it stay plain text. A
          // ':' part has no effect on it.
          out += value;
          i = close + 1;
          continue;
        }
      }
    }
    out.push_back(c);  // not a placeholder we can fill: left as written
    ++i;
  }
  return out;
}

std::string MutilLanguage::ChangeCase(const std::string& text, StateCapText cap) {
  switch (cap) {
    case StateCapText::None: return text;
    case StateCapText::AllCap: return engine::utf8::ToUpper(text);
    case StateCapText::AllLow: return engine::utf8::ToLower(text);
    case StateCapText::FirstCap:
      if (text.empty()) return text;
      // Raises the first code point and keeps the rest: "hELLO" becomes "HELLO", where
      // FirstCapOnly gives "Hello".
      return engine::utf8::ToUpper(text, 0, FirstLength(text));
    case StateCapText::FirstCapOnly: {
      if (text.empty()) return text;
      std::string low = engine::utf8::ToLower(text);
      // Measured on the lowered text, since a case change can alter a letter's byte length.
      return engine::utf8::ToUpper(low, 0, FirstLength(low));
    }
  }
  return text;
}
