#pragma once
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/gfx/draw_list.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::window {

// The fonts texts are drawn with: a chain of files tried in turn, so a text whose
// glyphs the first lacks (Chinese, Japanese, Korean, Thai) takes the next that has them.
// Opened lazily per size and style; TTF_Init must have run.
class FontChain {
 public:
  // DejaVu Sans, then Noto Sans CJK, Noto Sans Thai and TLWG Loma, where installed.
  static std::vector<std::string> DefaultFiles();

  explicit FontChain(std::vector<std::string> files = DefaultFiles());
  ~FontChain();
  FontChain(const FontChain&) = delete;
  FontChain& operator=(const FontChain&) = delete;

  // The font for a whole text: the preferred file when it has every glyph, else the
  // first of the chain that has them all, else the one that has the most. Null when no
  // font file could be opened (logged once).
  TTF_Font* Pick(std::string_view utf8, int pixels, gfx::FontId preferred, bool bold, bool italic);
  // Width and height of a text in pixels (0 without a font); wrapWidth 0 breaks only at
  // newlines.
  std::pair<int, int> Measure(std::string_view utf8, int pixels, gfx::FontId preferred, bool bold, bool italic,
                              int wrapWidth = 0);
  // Files of the chain found on this machine.
  int availableCount() const;

 private:
  struct File {
    std::string path;
    bool usable = true;  // false once opening it failed
  };
  TTF_Font* Open(size_t file, int pixels, int style);
  size_t FileFor(gfx::FontId id);

  std::vector<File> files_;
  size_t chainLength_ = 0;  // files_[0..chainLength_) is the chain; preferred files follow
  std::map<std::tuple<size_t, int, int>, TTF_Font*> open_;
  std::vector<std::pair<gfx::FontId, size_t>> preferred_;
  std::vector<uint32_t> scratch_;
  bool warned_ = false;
};

// Code points of a UTF-8 text; a malformed byte reads as U+FFFD.
void DecodeUtf8(std::string_view utf8, std::vector<uint32_t>& out);

}  // namespace engine::window
