/*
 * Draws emoji with a colour font and packs them into square cells on large textures, so many
 * pictures can be drawn from a few pages. Of looks a picture up by its index, and on first use Add
 * renders the sequence, trims it, greys it if asked and uploads it to the next free slot. Results,
 * failures included, are remembered by index and by sequence, separately for colour and grey. Slot
 * 0 is a white cell for plain fills.
 */
#include "engine/window/picture_atlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"

namespace engine::window {
namespace {

// In place, on an ARGB8888 surface with straight alpha: the greys of gfx::Greyed.
void Desaturate(SDL_Surface& s) {
  for (int y = 0; y < s.h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s.pixels) + y * s.pitch);
    for (int x = 0; x < s.w; ++x) {
      const Uint32 p = row[x];
      const Uint32 r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      // The weights add up to 1000 and the result is darkened to 85 percent: white gives 255 *
      // 1000 * 85 / 100000 = 216. The largest product, 21675000, fits in 32 bits.
      const Uint32 v = (r * 299 + g * 587 + b * 114) * 85 / 100000;
      row[x] = (p & 0xff000000u) | (v << 16) | (v << 8) | v;
    }
  }
}

}  // namespace

std::string PictureAtlas::DefaultFontFile() { return "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"; }

PictureAtlas::PictureAtlas(SDL_Renderer* renderer, std::string fontFile) : renderer_(renderer) {
  // The first cell is white.
  if (SDL_Texture* page = PageOf(0)) {
    const SDL_Rect at = CellRect(0);
    std::vector<Uint32> white(static_cast<size_t>(kCell) * kCell, 0xffffffffu);
    SDL_UpdateTexture(page, &at, white.data(), kCell * 4);
    const float px = 1.0f / kPage, mid = (kCell * 0.5f) * px;
    // The four coordinates are the same point, the cell's middle, so filtering never reaches the
    // cell's edge and any size drawn is plain white.
    white_ = {page, mid, mid, mid, mid, 1};
  }
  nextSlot_ = 1;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fontFile, ec)) {
    Log::Warning("window: no emoji font at {}; pictures fall back to their placeholders", fontFile);
    return;
  }
  // The size asked does not matter for the bitmap strike; 109 is the strike's own.
  font_ = TTF_OpenFont(fontFile.c_str(), 109);
  if (!font_) Log::Warning("window: cannot open the emoji font {}: {}", fontFile, TTF_GetError());
}

// The textures belong to the renderer and the font to SDL_ttf, so the atlas must be destroyed
// before either of them is shut down.
PictureAtlas::~PictureAtlas() {
  for (SDL_Texture* t : pages_) SDL_DestroyTexture(t);
  if (cell_) SDL_FreeSurface(cell_);
  if (font_) TTF_CloseFont(font_);
}

// Returns the whole rendering, which the caller must free, with `box` marking the visible part. On
// null, `box` is left untouched.
SDL_Surface* PictureAtlas::Render(std::string_view emoji, SDL_Rect& box) {
  if (!font_ || emoji.empty()) return nullptr;
  // SDL_ttf needs a terminated string, which a string_view does not promise.
  std::string text(emoji);
  SDL_Surface* argb = TTF_RenderUTF8_Blended(font_, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!argb) return nullptr;
  if (argb->format->format != SDL_PIXELFORMAT_ARGB8888) {  // SDL_ttf's own is; a copy only if not
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(argb, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(argb);
    if (!converted) return nullptr;
    argb = converted;
  }
  // Trim to the opaque pixels, so a picture fills its box the same whatever its margins.
  int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < argb->w; ++x)
      if ((row[x] >> 24) > 8) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  }
  if (x1 < 0) {  // nothing visible: the font lacks the sequence
    SDL_FreeSurface(argb);
    return nullptr;
  }
  // The bounds are inclusive, hence the + 1: columns 3 to 10 are 8 wide.
  box = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  return argb;
}

SDL_Surface* PictureAtlas::Rasterise(std::string_view emoji) {
  SDL_Rect box{};
  SDL_Surface* argb = Render(emoji, box);
  if (!argb) return nullptr;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (out) {
    // Without blending, the blit copies colour and alpha as they are; blending onto the empty
    // surface could change them.
    SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(argb, &box, out, nullptr);
  }
  SDL_FreeSurface(argb);
  return out;
}

// Slots fill a page row by row. If a row held 8 cells, slot 10 would sit in column 2 of row 1,
// both counted from 0.
SDL_Rect PictureAtlas::CellRect(int slot) const {
  const int per = kPage / kCell, inPage = slot % kCellsPerPage;
  return SDL_Rect{(inPage % per) * kCell, (inPage / per) * kCell, kCell, kCell};
}

SDL_Texture* PictureAtlas::PageOf(int slot) {
  const auto page = static_cast<size_t>(slot / kCellsPerPage);
  while (pages_.size() <= page) {
    // Streaming: SDL's software renderer run-length encodes a static texture again after
    // every update, a whole page for each new cell.
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kPage, kPage);
    if (!t) {
      Log::Warning("window: cannot make an atlas page: {}", SDL_GetError());
      // No entry is added for the failed page, so the next call for it tries again.
      return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Transparent, so the cells' borders stay clear.
    std::vector<Uint32> zero(static_cast<size_t>(kPage) * kPage, 0);
    SDL_UpdateTexture(t, nullptr, zero.data(), kPage * 4);
    pages_.push_back(t);
  }
  return pages_[page];
}

int PictureAtlas::Add(std::string_view emoji, bool grey) {
  // Colour and grey versions have separate tables and take separate cells.
  auto& known = bySequence_[grey ? 1 : 0];
  if (auto it = known.find(std::string(emoji)); it != known.end()) return it->second;
  int index = -1;
  SDL_Rect box{};
  SDL_Surface* pic = Render(emoji, box);
  if (pic) {
    const int slot = nextSlot_;
    SDL_Texture* page = PageOf(slot);
    // At least one clear pixel stays on each side of the picture, so linear filtering at its edge
    // does not pick up a neighbouring cell.
    const int inner = kCell - 2;
    const bool fits = box.w <= inner && box.h <= inner;
    if (!fits && !cell_) cell_ = SDL_CreateRGBSurfaceWithFormat(0, kCell, kCell, 32, SDL_PIXELFORMAT_ARGB8888);
    if (page && (fits || cell_)) {
      // Greyed in place before the upload; `pic` is this call's own rendering, so no other picture
      // is affected.
      if (grey) Desaturate(*pic);
      const SDL_Rect at = CellRect(slot);
      SDL_Rect dst{};
      if (fits) {
        // Centred, at the font's own size, straight from its rendering.
        dst = {(kCell - box.w) / 2, (kCell - box.h) / 2, box.w, box.h};
        const SDL_Rect to{at.x + dst.x, at.y + dst.y, box.w, box.h};
        const auto* from = static_cast<const Uint8*>(pic->pixels) + box.y * pic->pitch + box.x * 4;
        // Reads the box directly out of the larger rendering by passing that surface's pitch. The
        // rest of the cell is still clear from when the page was made.
        SDL_UpdateTexture(page, &to, from, pic->pitch);
      } else {
        // Wider than a cell (a sequence of several): the longer side fits, shape kept.
        const float k = static_cast<float>(inner) / static_cast<float>(std::max(box.w, box.h));
        // With an inner size of 100, a 200x100 box gets k = 0.5 and becomes 100x50. The minimum of
        // 1 keeps a very thin picture from vanishing.
        const int w = std::max(1, static_cast<int>(static_cast<float>(box.w) * k + 0.5f));
        const int h = std::max(1, static_cast<int>(static_cast<float>(box.h) * k + 0.5f));
        // cell_ is reused between calls, so the previous picture is wiped before the whole cell is
        // uploaded.
        SDL_FillRect(cell_, nullptr, 0);
        dst = {(kCell - w) / 2, (kCell - h) / 2, w, h};
        if (SDL_SoftStretchLinear(pic, &box, cell_, &dst) != 0) {
          // The fallback must replace pixels rather than blend them, so that alpha arrives
          // unchanged.
          SDL_SetSurfaceBlendMode(pic, SDL_BLENDMODE_NONE);
          SDL_BlitScaled(pic, &box, cell_, &dst);
        }
        SDL_UpdateTexture(page, &at, cell_->pixels, cell_->pitch);
      }
      Glyph g;
      g.texture = page;
      const float px = 1.0f / kPage;
      g.u0 = static_cast<float>(at.x + dst.x) * px, g.v0 = static_cast<float>(at.y + dst.y) * px;
      g.u1 = static_cast<float>(at.x + dst.x + dst.w) * px, g.v1 = static_cast<float>(at.y + dst.y + dst.h) * px;
      // Taken from the trimmed box rather than the scaled size, so rounding does not bend the
      // shape.
      g.aspect = static_cast<float>(box.w) / static_cast<float>(box.h);
      index = static_cast<int>(glyphs_.size());
      glyphs_.push_back(g);
      // Advanced only on success, so a picture that fails leaves its slot to the next one.
      ++nextSlot_;
    }
  } else if (!pic && font_) {
    Log::Warning("window: the emoji font cannot draw '{}'", emoji);
  }
  if (pic) SDL_FreeSurface(pic);
  // A failure is stored as -1, so the sequence is neither rendered nor logged again.
  known.emplace(std::string(emoji), index);
  return index;
}

const PictureAtlas::Glyph& PictureAtlas::Of(const gfx::Picture& picture, bool grey) {
  if (picture.index < 0 || picture.emoji.empty()) return none_;
  const auto row = static_cast<size_t>(picture.index);
  std::vector<int>& rows = byPicture_[grey ? 1 : 0];
  // -2 means not looked up yet, -1 tried and failed, and 0 or more is a place in glyphs_. Row 5 in
  // an empty table makes six entries of -2.
  if (row >= rows.size()) rows.resize(row + 1, -2);
  int& g = rows[row];
  // The result is kept for this index, so an index must keep the same emoji for as long as the
  // atlas lives. Pictures with equal sequences share one glyph through Add.
  if (g == -2) g = Add(picture.emoji, grey);
  return g >= 0 ? glyphs_[static_cast<size_t>(g)] : none_;
}

}  // namespace engine::window
