#include "foundation/data/MutilLanguage.h"

#include <algorithm>
#include <charconv>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/ui/graphic.h"
#include "foundation/framework/MyFramework.h"
#include "foundation/framework/MyJson.h"
#include "foundation/framework/TextMutil.h"

namespace {

MutilLanguage*& Slot() {
  static MutilLanguage* instance = nullptr;
  return instance;
}

// ---------------------------------------------------------------- UTF-8

bool NextCodePoint(const std::string& s, size_t& i, uint32_t& cp) {
  if (i >= s.size()) return false;
  auto b = static_cast<unsigned char>(s[i]);
  int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1u : 0u)) {  // bad lead or cut short
    cp = 0xFFFD;
    ++i;
    return true;
  }
  cp = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((c & 0xC0) != 0x80) {
      cp = 0xFFFD;
      i += static_cast<size_t>(k);
      return true;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return true;
}


// ---------------------------------------------------------------- case

// Pairs laid out as upper, lower, upper, lower... from `first` to `last`.
bool InPairs(uint32_t cp, uint32_t first, uint32_t last) { return cp >= first && cp <= last; }

uint32_t ToUpper(uint32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c < 0x80) return c;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (c == 0x131) return 'I';  // dotless i
  if (c == 0x17F) return 'S';
  if ((InPairs(c, 0x100, 0x137) || InPairs(c, 0x14A, 0x177)) && (c & 1)) return c - 1;
  if ((InPairs(c, 0x139, 0x148) || InPairs(c, 0x179, 0x17E)) && !(c & 1)) return c - 1;
  if (c == 0x1A1 || c == 0x1B0) return c - 1;  // Vietnamese o and u with horn
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;
  if (c == 0x3C2) return 0x3A3;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  if ((InPairs(c, 0x460, 0x481) || InPairs(c, 0x48A, 0x4BF) || InPairs(c, 0x4D0, 0x52F)) && (c & 1)) return c - 1;
  if (InPairs(c, 0x4C1, 0x4CE) && !(c & 1)) return c - 1;
  if (c == 0x4CF) return 0x4C0;
  if ((InPairs(c, 0x1E00, 0x1E95) || InPairs(c, 0x1EA0, 0x1EFF)) && (c & 1)) return c - 1;
  return c;
}

uint32_t ToLower(uint32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0x80) return c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c == 0x178) return 0xFF;
  if (c == 0x130) return 'i';  // dotted capital I
  if ((InPairs(c, 0x100, 0x137) || InPairs(c, 0x14A, 0x177)) && !(c & 1)) return c + 1;
  if ((InPairs(c, 0x139, 0x148) || InPairs(c, 0x179, 0x17E)) && (c & 1)) return c + 1;
  if (c == 0x1A0 || c == 0x1AF) return c + 1;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if ((InPairs(c, 0x460, 0x481) || InPairs(c, 0x48A, 0x4BF) || InPairs(c, 0x4D0, 0x52F)) && !(c & 1)) return c + 1;
  if (InPairs(c, 0x4C1, 0x4CE) && (c & 1)) return c + 1;
  if (c == 0x4C0) return 0x4CF;
  if ((InPairs(c, 0x1E00, 0x1E95) || InPairs(c, 0x1EA0, 0x1EFF)) && !(c & 1)) return c + 1;
  return c;
}

std::string Map(const std::string& s, uint32_t (*f)(uint32_t), size_t from = 0, size_t to = std::string::npos) {
  std::string out = s.substr(0, from);
  size_t i = from;
  uint32_t cp;
  size_t end = std::min(to, s.size());
  while (i < end && NextCodePoint(s, i, cp)) AppendUtf8(out, f(cp));
  if (end < s.size()) out += s.substr(end);
  return out;
}

// Byte length of the first code point.
size_t FirstLength(const std::string& s) {
  size_t i = 0;
  uint32_t cp;
  NextCodePoint(s, i, cp);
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
  if (!text || text->size() < 10) file = kFallbackFile;
  dicStringCurr.clear();
  if (!LoadTable(file, dicStringCurr) && file != kFallbackFile) {
    engine::Log::Error("MutilLanguage: {} replaced by {}", file, kFallbackFile);
    file = kFallbackFile;
    LoadTable(file, dicStringCurr);
  }
  if (loggedLanguage_ != languageCode4mutil) missingLogged_.clear();
  loggedLanguage_ = languageCode4mutil;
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
        if (!number.empty() && ec == std::errc() && p == number.data() + number.size() && index < args.size()) {
          std::string value = args[index];
          if (cut != std::string_view::npos && inner[cut] == ',') {
            std::string_view w = inner.substr(cut + 1, inner.find(':', cut) - cut - 1);
            int width = 0;
            auto [wp, wec] = std::from_chars(w.data(), w.data() + w.size(), width);
            if (wec == std::errc() && wp == w.data() + w.size()) {
              size_t n = static_cast<size_t>(width < 0 ? -width : width);
              if (value.size() < n) {
                std::string pad(n - value.size(), ' ');
                value = width < 0 ? value + pad : pad + value;
              }
            }
          }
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
    case StateCapText::AllCap: return Map(text, &ToUpper);
    case StateCapText::AllLow: return Map(text, &ToLower);
    case StateCapText::FirstCap:
      if (text.empty()) return text;
      return Map(text, &ToUpper, 0, FirstLength(text));
    case StateCapText::FirstCapOnly: {
      if (text.empty()) return text;
      std::string low = Map(text, &ToLower);
      return Map(low, &ToUpper, 0, FirstLength(low));
    }
  }
  return text;
}
