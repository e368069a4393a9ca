#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/gfx/draw_list.h"
#include "engine/gfx/geometry.h"
#include "engine/gfx/image.h"
#include "engine/gfx/pictures.h"
#include "engine/window/fonts.h"
#include "engine/window/picture_atlas.h"

struct SDL_Renderer;
struct SDL_FRect;
struct SDL_Rect;
struct SDL_Texture;

namespace engine::window {

// Draws a gfx::DrawList with an SDL_Renderer: shapes as coloured triangles, sprites as
// textured quads, all batched on the picture atlas where they can be; texts through
// SDL2_ttf. A sprite is an image file of the assets folder where one exists, else its
// row of the picture table (an emoji from the atlas over a backdrop shape), else a
// rectangle in the name's colour with the name on it.
class Renderer {
 public:
  Renderer(SDL_Renderer* renderer, std::string assetsDir, std::vector<std::string> fontFiles = FontChain::DefaultFiles());
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void Draw(const gfx::DrawList& list, Color clear);
  int width() const;
  int height() const;
  FontChain& fonts() { return fonts_; }

  // Of the last Draw: commands drawn (after culling) and renderer calls made.
  int drawnCount() const { return drawn_; }
  int batchCount() const { return batches_; }
  int cachedTextCount() const { return static_cast<int>(texts_.size()); }
  // Whether an image file was found for a sprite (loads it on first ask).
  bool HasPicture(gfx::SpriteId sprite);
  // The table sprites are looked up in (the game's by default; not owned).
  void SetPictures(gfx::PictureTable* table);
  gfx::PictureTable& pictures() { return *pictures_; }
  PictureAtlas& atlas() { return *atlas_; }
  // The developer's overlay: every sprite's name and outline over its picture.
  void SetDebugOverlay(bool on) { debugOverlay_ = on; }
  bool debugOverlay() const { return debugOverlay_; }

  // Texts not drawn for this many frames are dropped from the cache (swept as often).
  static constexpr int kTextKeepFrames = 120;

 private:
  struct SpriteTex {
    SDL_Texture* texture = nullptr;
    bool tried = false;
    uint64_t version = 0;  // of a run-time picture
  };
  struct TextKey {
    std::string text;
    int font, pixels, wrap, flags;
  };
  struct TextKeyView {
    std::string_view text;
    int font, pixels, wrap, flags;
  };
  struct TextHash {
    using is_transparent = void;
    size_t operator()(const TextKeyView& k) const;
    size_t operator()(const TextKey& k) const { return (*this)(TextKeyView{k.text, k.font, k.pixels, k.wrap, k.flags}); }
  };
  struct TextEq {
    using is_transparent = void;
    static TextKeyView V(const TextKey& k) { return {k.text, k.font, k.pixels, k.wrap, k.flags}; }
    static TextKeyView V(const TextKeyView& k) { return k; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      TextKeyView x = V(a), y = V(b);
      return x.text == y.text && x.font == y.font && x.pixels == y.pixels && x.wrap == y.wrap && x.flags == y.flags;
    }
  };
  struct TextTex {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    int64_t lastUsed = 0;
  };

  void Use(SDL_Texture* texture);
  void SetClip(const gfx::DrawCmd& cmd);
  void Flush();
  void FlushShapes();
  void FlushCopies();
  // For the quad ScreenRect found at vertex i: the part of the texture (tw x th pixels)
  // it shows and how it is mirrored; false when the texture lies turned in it.
  bool TextureRect(size_t i, int tw, int th, SDL_Rect& src, int& flip) const;
  // Whether the two triangles from vertex i are a one-coloured rectangle along the
  // screen's axes, and which.
  bool ScreenRect(size_t i, SDL_FRect& rect) const;
  void DrawText(std::string_view text, const gfx::DrawCmd& cmd, const gfx::ScreenShape& shape, Color color);
  void DrawSprite(const gfx::DrawCmd& cmd, const gfx::ScreenShape& shape);
  // False when the row cannot be drawn (no emoji font): the caller draws the placeholder.
  bool DrawPicture(const gfx::Picture& p, const gfx::DrawCmd& cmd, const gfx::ScreenShape& shape);
  void DrawBackdrop(const gfx::Picture& p, const gfx::DrawCmd& cmd, const gfx::ScreenShape& shape);
  void DrawPlaceholder(const gfx::DrawCmd& cmd, const gfx::ScreenShape& shape);
  void DrawDebugOverlay(const gfx::DrawList& list, const gfx::ViewMap& map);
  // Untextured triangles go on the atlas's white texel, so they batch with the pictures.
  void UseShapes();
  void WhitenSince(size_t first);
  const TextTex* TextTexture(std::string_view text, int pixels, int wrap, const gfx::DrawCmd& cmd);
  SDL_Texture* SpriteTexture(gfx::SpriteId sprite);
  SDL_Texture* PictureTexture(SpriteTex& s, const gfx::Image& picture, uint64_t version);
  void EvictTexts();

  SDL_Renderer* renderer_;
  std::string assetsDir_;
  FontChain fonts_;
  std::vector<SpriteTex> sprites_;
  gfx::PictureTable* pictures_;
  std::unique_ptr<PictureAtlas> atlas_;
  bool debugOverlay_ = false;
  bool shapesOnAtlas_ = false;
  bool grey_ = false;  // the command being drawn is greyed
  Color Ink(Color c) const { return grey_ ? gfx::Greyed(c) : c; }
  // Greys without the dimming: a greyed glyph is dimmed already, and a locked label keeps
  // the grey its screen gave it.
  Color Desaturated(Color c) const {
    if (!grey_) return c;
    const float v = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    return {v, v, v, c.a};
  }
  std::vector<uint32_t> debugSprites_;  // commands drawn as sprites this frame, for the overlay
  float pixelsPerUnit_ = 1;             // of the world commands this frame
  std::unordered_map<TextKey, TextTex, TextHash, TextEq> texts_;
  std::vector<gfx::Vertex> verts_;
  SDL_Texture* batchTexture_ = nullptr;
  bool clipOn_ = false;
  gfx::ClipRect clip_{};
  float targetHeight_ = 1;
  int64_t frame_ = 0;
  int drawn_ = 0;
  int batches_ = 0;
};

}  // namespace engine::window
