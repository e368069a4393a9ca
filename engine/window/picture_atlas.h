#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/gfx/pictures.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;
typedef struct _TTF_Font TTF_Font;

namespace engine::window {

// The pictures' glyph cache: each emoji sequence is rasterised once with SDL2_ttf from
// the colour emoji font, trimmed to its opaque pixels, put into a square cell of a
// texture page (scaled down only when it is larger) and drawn from there ever after. The colour font is a bitmap font with
// one fixed strike: SDL2_ttf renders it at that size whatever size is asked, so the
// scaling to the cell is ours. TTF_Init must have run.
class PictureAtlas {
 public:
  // Pixels of a cell's side, its 1-pixel border included: the font's strike (136 x 128)
  // fits at its own size, so most pictures go to their page as the font renders them.
  static constexpr int kCell = 144;
  static constexpr int kPage = 1152;
  static constexpr int kCellsPerPage = (kPage / kCell) * (kPage / kCell);

  // Debian's Noto Color Emoji.
  static std::string DefaultFontFile();

  explicit PictureAtlas(SDL_Renderer* renderer, std::string fontFile = DefaultFontFile());
  ~PictureAtlas();
  PictureAtlas(const PictureAtlas&) = delete;
  PictureAtlas& operator=(const PictureAtlas&) = delete;

  struct Glyph {
    SDL_Texture* texture = nullptr;  // null: the sequence could not be drawn
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float aspect = 1;  // width / height of the trimmed picture
  };
  // The glyph of a table row (rasterised on its first ask; later asks look nothing up
  // by name). `grey`: its greyed copy (a locked thing), a cell of its own.
  const Glyph& Of(const gfx::Picture& picture, bool grey = false);
  // Whether the emoji font draws the row's picture (a row without one is its backdrop).
  bool CanDraw(const gfx::Picture& picture) { return picture.emoji.empty() || Of(picture).texture != nullptr; }
  // The trimmed picture of a sequence as the atlas rasterises it (ARGB8888, straight
  // alpha), before it is scaled into its cell; null when it cannot be drawn. The
  // caller frees it.
  SDL_Surface* Rasterise(std::string_view emoji);
  // A white patch of the first page: untextured shapes drawn from it batch with the
  // pictures. Its texture is null when no page could be made.
  const Glyph& white() const { return white_; }
  bool fontOpen() const { return font_ != nullptr; }
  // Sequences rasterised so far, and texture pages made.
  int glyphCount() const { return static_cast<int>(glyphs_.size()); }
  int pageCount() const { return static_cast<int>(pages_.size()); }

 private:
  int Add(std::string_view emoji, bool grey);
  // The sequence as the font renders it (ARGB8888, straight alpha) and the box of its
  // visible pixels; null when nothing shows. The caller frees it.
  SDL_Surface* Render(std::string_view emoji, SDL_Rect& box);
  // The page of a cell, made when first needed; null when it cannot be.
  SDL_Texture* PageOf(int slot);
  SDL_Rect CellRect(int slot) const;

  SDL_Renderer* renderer_;
  TTF_Font* font_ = nullptr;
  std::vector<SDL_Texture*> pages_;
  std::vector<Glyph> glyphs_;
  std::unordered_map<std::string, int> bySequence_[2];  // [grey]
  std::vector<int> byPicture_[2];  // per table row: -2 not asked, -1 not drawable, else a glyph
  Glyph none_{};
  Glyph white_{};
  int nextSlot_ = 0;
  SDL_Surface* cell_ = nullptr;  // a cell's pixels on their way to the page, reused
};

}  // namespace engine::window
