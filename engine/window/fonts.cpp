/*
 * Picks one SDL_ttf font for a whole text and measures text with it. The files found at
 * construction form a fixed chain at the front of files_; files for particular font ids are
 * appended behind it, so indices stay valid as cache keys. Pick gets each candidate from Open and
 * counts its glyphs, and Measure goes through Pick. Opened fonts stay cached until the destructor
 * closes them, which must happen before TTF_Quit.
 */
#include "engine/window/fonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/utf8.h"
#include "engine/core/log.h"

namespace engine::window {
namespace {

// Marks that never need a glyph of their own.
bool Invisible(uint32_t cp) {
  // Control characters, spaces, joiners and variation selectors are left out of the glyph count,
  // so a font is not passed over for lacking them: "A\n" needs only "A".
  return cp < 0x20 || cp == 0x20 || cp == 0xA0 || cp == 0x200B || cp == 0x200C || cp == 0x200D ||
         (cp >= 0xFE00 && cp <= 0xFE0F);
}

}  // namespace

void DecodeUtf8(std::string_view s, std::vector<uint32_t>& out) { utf8::Decode(s, out); }

std::vector<std::string> FontChain::DefaultFiles() {
  return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
          "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf", "/usr/share/fonts/truetype/tlwg/Loma.ttf"};
}

FontChain::FontChain(std::vector<std::string> files) {
  // With an error code, a path that cannot be checked counts as absent instead of throwing.
  std::error_code ec;
  for (auto& f : files)
    if (std::filesystem::exists(f, ec)) files_.push_back({std::move(f), true});
  chainLength_ = files_.size();
}

FontChain::~FontChain() {
  for (auto& [key, font] : open_)
    if (font) TTF_CloseFont(font);
}

int FontChain::availableCount() const { return static_cast<int>(chainLength_); }

TTF_Font* FontChain::Open(size_t file, int pixels, int style) {
  auto key = std::make_tuple(file, pixels, style);
  if (auto it = open_.find(key); it != open_.end()) return it->second;
  TTF_Font* font = nullptr;
  if (files_[file].usable) {
    font = TTF_OpenFontIndex(files_[file].path.c_str(), pixels, 0);
    if (!font) {
      Log::Warning("window: cannot open the font {}: {}", files_[file].path, TTF_GetError());
      // One failure rules the file out at every size and style, so it is not retried or logged
      // again.
      files_[file].usable = false;
    } else if (style != TTF_STYLE_NORMAL) {
      TTF_SetFontStyle(font, style);
    }
  }
  // Failures are cached too, as null, which is why the destructor tests each entry.
  open_[key] = font;
  return font;
}

size_t FontChain::FileFor(gfx::FontId id) {
  for (const auto& [fid, index] : preferred_)
    if (fid == id) return index;
  std::string path(gfx::FontPath(id));
  std::error_code ec;
  size_t index = SIZE_MAX;
  if (!path.empty() && std::filesystem::exists(path, ec)) {
    // Appended beyond chainLength_, so the fallback loop in Pick does not offer this file to other
    // texts.
    files_.push_back({path, true});
    index = files_.size() - 1;
  } else {
    Log::Warning("window: no font file '{}'; its texts use the default fonts", path);
  }
  // A missing file is remembered as SIZE_MAX, so its warning appears once per id.
  preferred_.emplace_back(id, index);
  return index;
}

TTF_Font* FontChain::Pick(std::string_view utf8, int pixels, gfx::FontId preferred, bool bold, bool italic) {
  const int style = (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
  auto& cps = scratch_;
  DecodeUtf8(utf8, cps);
  std::erase_if(cps, Invisible);

  TTF_Font* best = nullptr;
  size_t bestCount = 0;
  // Returns true on a full match, which ends the search. Otherwise the highest count wins and a
  // tie keeps the earlier font: counts of 3, 4 and 4 out of 5 choose the second. The first font
  // that opens is taken even with no matching glyph. A text with nothing left to count matches
  // that font at once.
  auto consider = [&](size_t file) -> bool {
    TTF_Font* f = Open(file, pixels, style);
    if (!f) return false;
    size_t have = 0;
    for (uint32_t cp : cps)
      if (TTF_GlyphIsProvided32(f, cp)) ++have;
    if (have == cps.size()) {
      best = f;
      return true;
    }
    if (!best || have > bestCount) {
      best = f;
      bestCount = have;
    }
    return false;
  };
  if (preferred != gfx::kDefaultFont) {
    size_t file = FileFor(preferred);
    if (file != SIZE_MAX && consider(file)) return best;
  }
  for (size_t i = 0; i < chainLength_; ++i)
    if (consider(i)) return best;
  if (!best && !warned_) {
    warned_ = true;
    Log::Error("window: no usable font (install fonts-dejavu-core); texts are not drawn");
  }
  return best;
}

std::pair<int, int> FontChain::Measure(std::string_view utf8, int pixels, gfx::FontId preferred, bool bold,
                                       bool italic, int wrapWidth) {
  TTF_Font* f = Pick(utf8, pixels, preferred, bold, italic);
  // An empty text has no width but keeps the font's line height.
  if (!f || utf8.empty()) return {0, f ? TTF_FontHeight(f) : 0};
  std::string text(utf8);
  if (wrapWidth > 0 || text.find('\n') != std::string::npos) {
    // TTF_SizeUTF8 measures a single line, so a text that can break is rendered and its surface
    // gives the size. The max keeps a negative width from turning into a huge unsigned one.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(std::max(wrapWidth, 0)));
    if (!s) return {0, 0};
    std::pair<int, int> size{s->w, s->h};
    SDL_FreeSurface(s);
    return size;
  }
  int w = 0, h = 0;
  TTF_SizeUTF8(f, text.c_str(), &w, &h);
  return {w, h};
}

}  // namespace engine::window
