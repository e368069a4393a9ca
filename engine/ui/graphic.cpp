/*
 * Splits tagged label text into runs of one look each and works out the size a label wants.
 * ParseRichText is the base: Runs and PlainText call it afresh each time, and the preferred width
 * and height are built on those two, so nothing is cached between calls. Widths pass through
 * TextWidth, which asks one shared measurer set by SetTextMeasurer and falls back to an estimate
 * while that is empty.
 */
#include "engine/ui/graphic.h"

#include <charconv>
#include <optional>

#include "engine/core/hex_color.h"
#include "engine/core/utf8.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {
// Built on first use, so it can be set or read during static initialisation. It starts as an empty
// function, which TextWidth tests for.
TextMeasurer& Measurer() {
  static TextMeasurer m;
  return m;
}

std::optional<Color> ParseColour(std::string_view v) {
  // A lone quote is both front and back; the length test keeps it from counting as a pair.
  if (!v.empty() && v.front() == '"' && v.back() == '"' && v.size() >= 2) v = v.substr(1, v.size() - 2);
  if (!v.empty() && v[0] == '#') {
    v.remove_prefix(1);
    return ParseHexColor(v);
  }
  struct Named {
    const char* name;
    Color c;
  };
  static const Named kNames[] = {
      {"black", {0, 0, 0, 1}},       {"white", {1, 1, 1, 1}},        {"red", {1, 0, 0, 1}},
      {"green", {0, 0.5f, 0, 1}},    {"lime", {0, 1, 0, 1}},         {"blue", {0, 0, 1, 1}},
      {"yellow", {1, 1, 0, 1}},      {"cyan", {0, 1, 1, 1}},         {"aqua", {0, 1, 1, 1}},
      {"magenta", {1, 0, 1, 1}},     {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
      {"orange", {1, 0.647f, 0, 1}}, {"purple", {0.5f, 0, 0.5f, 1}},  {"brown", {0.647f, 0.165f, 0.165f, 1}},
  };
  // The match is exact and case-sensitive: "red" is found, "Red" is not, and its tag then shows as
  // written.
  for (const auto& n : kNames)
    if (v == n.name) return n.c;
  return std::nullopt;
}

std::optional<int> ParseInt(std::string_view v) {
  if (!v.empty() && v.front() == '"' && v.back() == '"' && v.size() >= 2) v = v.substr(1, v.size() - 2);
  int out = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  // The whole value must be a number from 0 up: "12px" stops early, "-3" is negative, and an empty
  // or overflowing value sets the error code.
  if (ec != std::errc() || p != v.data() + v.size() || out < 0) return std::nullopt;
  return out;
}
}  // namespace

Color Graphic::drawnColor() const {
  // Alphas multiply: colour 0.8, tint 0.5 and group 0.5 draw at 0.2.
  float a = GroupAlpha(gameObject());
  return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a * a};
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

int CodePointCount(const std::string& utf8) { return utf8::CodePointCount(utf8); }

std::vector<TextRun> ParseRichText(const std::string& text, int baseSize, Color baseColor, bool rich) {
  std::vector<TextRun> runs;
  // The base look stays at the bottom of both stacks, as closing tags pop only above it, so back()
  // is valid throughout. With base 14, "a<size=20>b</size>c" gives runs of 14, 20 and 14.
  std::vector<int> sizes{baseSize};
  std::vector<Color> colours{baseColor};
  int bold = 0, italic = 0;
  std::string cur;
  // Stamps the pending text with the current look, so it must run before a tag changes that look.
  // Adjacent tags leave no empty runs.
  auto flush = [&] {
    if (cur.empty()) return;
    runs.push_back({cur, sizes.back(), colours.back(), bold > 0, italic > 0});
    cur.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    if (rich && text[i] == '<') {
      size_t close = text.find('>', i + 1);
      if (close != std::string::npos) {
        std::string_view tag(text.data() + i + 1, close - i - 1);
        bool handled = true;
        if (tag == "b") {
          flush();
          ++bold;
        } else if (tag == "/b" && bold > 0) {
          flush();
          --bold;
        } else if (tag == "i") {
          flush();
          ++italic;
        } else if (tag == "/i" && italic > 0) {
          flush();
          --italic;
        } else if (tag.rfind("size=", 0) == 0 && ParseInt(tag.substr(5))) {
          flush();
          sizes.push_back(*ParseInt(tag.substr(5)));
        } else if (tag == "/size" && sizes.size() > 1) {
          flush();
          sizes.pop_back();
        } else if (tag.rfind("color=", 0) == 0 && ParseColour(tag.substr(6))) {
          flush();
          colours.push_back(*ParseColour(tag.substr(6)));
        } else if (tag == "/color" && colours.size() > 1) {
          flush();
          colours.pop_back();
        } else {
          // Just the '<' is then copied and scanning resumes at the next character, so in "<<b>x"
          // the first '<' shows and the <b> still works.
          handled = false;
        }
        if (handled) {
          i = close + 1;
          continue;
        }
      }
    }
    cur.push_back(text[i]);
    ++i;
  }
  flush();
  return runs;
}

std::string Text::PlainText() const {
  std::string out;
  for (auto& r : ParseRichText(text_, fontSize_, color(), supportRichText)) out += r.text;
  return out;
}

std::vector<TextRun> Text::Runs() const { return ParseRichText(text_, fontSize_, color(), supportRichText); }

float Text::preferredWidth() const {
  // `line` carries over from run to run, because a change of look does not end a line; a newline
  // does.
  float widest = 0, line = 0;
  for (auto& r : Runs()) {
    size_t start = 0;
    while (true) {
      size_t nl = r.text.find('\n', start);
      TextRun part = r;
      part.text = r.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      line += TextWidth(part, font);
      if (nl == std::string::npos) break;
      widest = std::max(widest, line);
      line = 0;
      start = nl + 1;
    }
  }
  return std::max(widest, line);
}

float Text::preferredHeight() const {
  int lines = 1;
  for (char c : PlainText())
    if (c == '\n') ++lines;
  // Wrapping is not counted: "x\ny" at size 20 gives 2 x 20 x 1.15 = 46, and an empty label still
  // has one line.
  return static_cast<float>(lines) * static_cast<float>(fontSize_) * 1.15f;
}

void SetTextMeasurer(TextMeasurer measurer) { Measurer() = std::move(measurer); }

float TextWidth(const TextRun& run, const std::string& font) {
  // Without a window there is no font: half an em per character is near enough.
  return Measurer() ? Measurer()(run, font) : 0.55f * static_cast<float>(run.size * CodePointCount(run.text));
}

}  // namespace engine::ui
