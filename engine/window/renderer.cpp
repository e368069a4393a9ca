/*
 * Turns a sorted draw list into SDL draw calls, collecting triangles in one vertex buffer and
 * sending it off when the texture or the clip changes. Draw walks the commands in order; the
 * drawing methods choose a texture through Use or UseShapes, then append vertices, so the pending
 * vertices belong to the current batch texture and clip. Sprites fall back from an image to a
 * picture table row to a named rectangle, and texts come from a cache of rendered textures. On
 * SDL's software renderer the flush swaps axis-aligned quads for cheaper fills and copies. A
 * texture that pending vertices refer to must not be destroyed before they are flushed.
 */
#include "engine/window/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>

#include "engine/resources/resources.h"
#include "engine/core/log.h"
#include "engine/gfx/image.h"

namespace engine::window {
namespace {

// The flush methods hand the vertex buffer to SDL through a reinterpret_cast, so size and field
// offsets must match SDL_Vertex exactly; a changed field in either type stops the build here.
static_assert(sizeof(gfx::Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(gfx::Vertex, x) == offsetof(SDL_Vertex, position));
static_assert(offsetof(gfx::Vertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(gfx::Vertex, u) == offsetof(SDL_Vertex, tex_coord));

uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }


// The weights add up to 1, so white gives 1 and black 0; DrawPlaceholder compares the result with
// a threshold to choose dark or light ink.
float Luminance(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// A sprite's name written over it, in the default font.
gfx::DrawCmd NameLabel(const gfx::DrawCmd& sprite, gfx::HAlign h, gfx::VAlign v) {
  // The copy keeps the sprite's remaining fields and changes only what text layout reads. The
  // words are not in it: the callers pass the name to DrawText separately.
  gfx::DrawCmd label = sprite;
  label.kind = gfx::Kind::Text;
  label.hAlign = h;
  label.vAlign = v;
  label.font = gfx::kDefaultFont;
  label.bold = label.italic = false;
  return label;
}

}  // namespace

// Owned keys are hashed through this view form too, so a lookup by view finds a stored key. The
// fields mixed here must stay among those TextEq compares, or equal keys could hash apart.
size_t Renderer::TextHash::operator()(const TextKeyView& k) const {
  size_t h = std::hash<std::string_view>{}(k.text);
  // The shifts of the running hash make the order count, so swapping the values of two fields
  // normally gives another hash.
  auto mix = [&](int v) { h ^= std::hash<int>{}(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  mix(k.font);
  mix(k.pixels);
  mix(k.wrap);
  mix(k.flags);
  return h;
}

// The SDL renderer is borrowed: it is not destroyed here and must outlive this object, whose
// textures belong to it.
Renderer::Renderer(SDL_Renderer* renderer, std::string assetsDir, std::vector<std::string> fontFiles)
    : renderer_(renderer), assetsDir_(std::move(assetsDir)), fonts_(std::move(fontFiles)), pictures_(&gfx::Pictures()) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  atlas_ = std::make_unique<PictureAtlas>(renderer_);
  // SDL's software renderer fills untextured triangles on a path of their own (its
  // textured one fails on triangles far larger than the target); the others batch the
  // shapes with the pictures.
  SDL_RendererInfo info{};
  // When the renderer's info cannot be read this stays false, and drawing takes the same route as
  // on the software renderer.
  shapesOnAtlas_ = SDL_GetRendererInfo(renderer_, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE);
  // Room for 1024 quads of six vertices before the buffer has to grow; clearing it after a flush
  // keeps the capacity.
  verts_.reserve(6 * 1024);
}

// Meant to be called between draws: Draw ends with a flush, so no vertices are waiting on the old
// atlas's pages when they go. A null table or the current one changes nothing.
void Renderer::SetPictures(gfx::PictureTable* table) {
  if (!table || table == pictures_) return;
  pictures_ = table;
  // The atlas's rows are the old table's.
  batchTexture_ = nullptr;
  atlas_ = std::make_unique<PictureAtlas>(renderer_);
}

// SDL_DestroyRenderer frees a renderer's textures itself, so this must run before the SDL renderer
// is destroyed.
Renderer::~Renderer() {
  atlas_.reset();
  for (auto& s : sprites_)
    if (s.texture) SDL_DestroyTexture(s.texture);
  for (auto& [key, t] : texts_)
    if (t.texture) SDL_DestroyTexture(t.texture);
}

// In output pixels, which can differ from the window's size on high-density displays; 0 when SDL
// cannot tell.
int Renderer::width() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int Renderer::height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

// Leaves the batch texture set, so later vertices on the same texture start a new batch without
// another Use.
void Renderer::Flush() {
  if (verts_.empty()) return;
  if (!batchTexture_)
    FlushShapes();
  else if (!shapesOnAtlas_)  // the software renderer
    FlushCopies();
  else
    SDL_RenderGeometry(renderer_, batchTexture_, reinterpret_cast<const SDL_Vertex*>(verts_.data()),
                       static_cast<int>(verts_.size()), nullptr, 0);
  // Counts one per flush, even where FlushShapes or FlushCopies splits the batch into several SDL
  // calls.
  ++batches_;
  verts_.clear();
}

void Renderer::FlushShapes() {
  // SDL's software renderer (the one path with untextured batches) rasterises a triangle
  // by testing every pixel of its bounds, and blends a see-through one through a scratch
  // surface of them. So a screen rectangle of one colour goes as a rectangle fill, and
  // the other triangles in runs of opaque ones, drawn without blending, and see-through
  // ones.
  auto opaque = [&](size_t i) { return verts_[i].a == 255 && verts_[i + 1].a == 255 && verts_[i + 2].a == 255; };
  // Geometry without a texture takes its blend mode from the renderer's draw state, so this one
  // switch governs both the triangles and the rectangle fills.
  auto blend = [&](bool on) { SDL_SetRenderDrawBlendMode(renderer_, on ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE); };
  size_t first = 0;
  bool runOpaque = false;
  // Sends the waiting run, the vertices from first up to end; the caller moves first on
  // afterwards. An empty run sends nothing.
  auto submit = [&](size_t end) {
    if (end <= first) return;
    blend(!runOpaque);
    SDL_RenderGeometry(renderer_, nullptr, reinterpret_cast<const SDL_Vertex*>(verts_.data() + first),
                       static_cast<int>(end - first), nullptr, 0);
  };
  const size_t n = verts_.size();
  for (size_t i = 0; i + 3 <= n;) {
    SDL_FRect rect;
    if (ScreenRect(i, rect)) {
      // The waiting triangles come earlier in paint order, so they must go out before the
      // rectangle is filled over them.
      submit(i);
      const gfx::Vertex& v = verts_[i];
      blend(v.a != 255);
      SDL_SetRenderDrawColor(renderer_, v.r, v.g, v.b, v.a);
      // A rectangle that covers no pixel corner is still consumed, only not filled: x from 10.2 to
      // 10.8 rounds up to 11 and 11, a width of 0.
      if (rect.w > 0 && rect.h > 0) SDL_RenderFillRectF(renderer_, &rect);
      i += 6;
      first = i;
      continue;
    }
    const bool o = opaque(i);
    // A run ends where opacity changes. With i at first there is no run yet, and the triangle just
    // sets the kind of the new one.
    if (i > first && o != runOpaque) {
      submit(i);
      first = i;
    }
    runOpaque = o;
    i += 3;
  }
  submit(n);
  // Blending is the state the constructor set up, so it is restored whatever the last run used.
  blend(true);
}

void Renderer::FlushCopies() {
  // SDL's software renderer draws a textured triangle pixel by pixel, with divisions for
  // each; a quad along the screen's axes whose texture lies along them too goes as a
  // scaled copy of that part of the texture, tinted by its colour.
  int tw = 0, th = 0;
  SDL_QueryTexture(batchTexture_, nullptr, nullptr, &tw, &th);
  size_t first = 0;
  auto submit = [&](size_t end) {
    if (end <= first) return;
    SDL_RenderGeometry(renderer_, batchTexture_, reinterpret_cast<const SDL_Vertex*>(verts_.data() + first),
                       static_cast<int>(end - first), nullptr, 0);
  };
  bool tinted = false;
  const size_t n = verts_.size();
  for (size_t i = 0; i + 3 <= n;) {
    SDL_FRect dst;
    SDL_Rect src;
    int flip = SDL_FLIP_NONE;
    // Triangles that cannot become a copy are passed over and stay in the run from first, to be
    // sent before the next copy or at the end. That keeps the paint order.
    if (!ScreenRect(i, dst) || !TextureRect(i, tw, th, src, flip)) {
      i += 3;
      continue;
    }
    submit(i);
    const gfx::Vertex& v = verts_[i];
    // A copy has no vertex colours, so the quad's single colour, which ScreenRect has checked, is
    // applied as the texture's modulation.
    SDL_SetTextureColorMod(batchTexture_, v.r, v.g, v.b);
    SDL_SetTextureAlphaMod(batchTexture_, v.a);
    tinted = true;
    if (dst.w > 0 && dst.h > 0 && src.w > 0 && src.h > 0)
      SDL_RenderCopyExF(renderer_, batchTexture_, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    i += 6;
    first = i;
  }
  if (tinted) {
    // Modulation is state of the texture and would outlast this flush; 255 in each channel leaves
    // the pixels as they are.
    SDL_SetTextureColorMod(batchTexture_, 255, 255, 255);
    SDL_SetTextureAlphaMod(batchTexture_, 255);
  }
  submit(n);
}

bool Renderer::TextureRect(size_t i, int tw, int th, SDL_Rect& src, int& flip) const {
  // The quad's corners (as ScreenRect found them) carry the texture's corners: u changes
  // only across, v only down.
  const gfx::Vertex* q = verts_.data() + i;
  // The six vertices run a b c, a c d, so the fourth corner is the last vertex. ScreenRect must
  // have accepted the quad at i first, as its shape is not checked again here.
  const gfx::Vertex &a = q[0], &b = q[1], &c = q[2], &d = q[5];
  auto sameU = [](const gfx::Vertex& x, const gfx::Vertex& y) { return x.u == y.u; };
  auto sameV = [](const gfx::Vertex& x, const gfx::Vertex& y) { return x.v == y.v; };
  const bool acrossFirst = a.y == b.y;  // a-b runs across the screen
  if (acrossFirst ? !(sameU(a, d) && sameU(b, c) && sameV(a, b) && sameV(c, d))
                  : !(sameU(a, b) && sameU(c, d) && sameV(a, d) && sameV(b, c)))
    return false;
  // The texture's u at the left and right, its v at the top and bottom (y runs down).
  const gfx::Vertex& left = a.x <= c.x ? a : c;
  const gfx::Vertex& right = a.x <= c.x ? c : a;
  const gfx::Vertex& top = a.y <= c.y ? a : c;
  const gfx::Vertex& bottom = a.y <= c.y ? c : a;
  int f = SDL_FLIP_NONE;
  // The source rectangle always runs from the smaller coordinate to the larger, so a mirrored quad
  // needs the flip: u of 0.75 at the left and 0.25 at the right reads 0.25 to 0.75 with a
  // horizontal flip.
  if (left.u > right.u) f |= SDL_FLIP_HORIZONTAL;
  if (top.v > bottom.v) f |= SDL_FLIP_VERTICAL;
  flip = f;
  const float u0 = std::min(a.u, c.u), u1 = std::max(a.u, c.u), v0 = std::min(a.v, c.v), v1 = std::max(a.v, c.v);
  // Both edges are rounded and the size is their difference, so neighbouring parts meet on the
  // same texel edge. On a texture 1152 wide, u from 0.125 to 0.25 gives x 144 and width 144.
  src.x = static_cast<int>(std::lround(u0 * static_cast<float>(tw)));
  src.y = static_cast<int>(std::lround(v0 * static_cast<float>(th)));
  src.w = static_cast<int>(std::lround(u1 * static_cast<float>(tw))) - src.x;
  src.h = static_cast<int>(std::lround(v1 * static_cast<float>(th))) - src.y;
  return true;
}

bool Renderer::ScreenRect(size_t i, SDL_FRect& rect) const {
  // Two triangles a b c, a c d (as the quads are made) of one colour whose corners line
  // up with the screen's axes.
  if (i + 6 > verts_.size()) return false;
  const gfx::Vertex* q = verts_.data() + i;
  auto same = [](const gfx::Vertex& x, const gfx::Vertex& y) { return x.x == y.x && x.y == y.y; };
  if (!same(q[3], q[0]) || !same(q[4], q[2])) return false;
  for (int k = 1; k < 6; ++k)
    if (q[k].r != q[0].r || q[k].g != q[0].g || q[k].b != q[0].b || q[k].a != q[0].a) return false;
  const gfx::Vertex &a = q[0], &b = q[1], &c = q[2], &d = q[5];
  // The quad may start along either axis: the first case has a-b running across the screen, the
  // second has it running down.
  const bool lined = (a.x == d.x && b.x == c.x && a.y == b.y && c.y == d.y) ||
                     (a.x == b.x && c.x == d.x && a.y == d.y && b.y == c.y);
  if (!lined) return false;
  // Edges on whole pixels, as the renderer's triangles cover them (a pixel whose corner
  // lies inside), so a rectangle meets triangles beside it without a gap or a seam.
  const float x0 = std::ceil(std::min(a.x, c.x)), x1 = std::ceil(std::max(a.x, c.x));
  const float y0 = std::ceil(std::min(a.y, c.y)), y1 = std::ceil(std::max(a.y, c.y));
  rect = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

// Pending vertices were built for the old texture and must be drawn with it, hence the flush
// before the switch. Staying on one texture is what lets commands share a batch.
void Renderer::Use(SDL_Texture* texture) {
  if (texture == batchTexture_) return;
  Flush();
  batchTexture_ = texture;
}

// May flush and so empty the vertex buffer: callers take their first index for WhitenSince only
// after this call. If the atlas has no white patch the texture is null and the shapes go
// untextured.
void Renderer::UseShapes() { Use(shapesOnAtlas_ ? atlas_->white().texture : nullptr); }

// Gives the vertices from first on one and the same white texel, so the sampled colour is white
// and the vertex colour shows unchanged. Without it the shapes would show whatever their texture
// coordinates hit on the page.
void Renderer::WhitenSince(size_t first) {
  const PictureAtlas::Glyph& w = atlas_->white();
  if (!shapesOnAtlas_ || !w.texture) return;
  for (size_t i = first; i < verts_.size(); ++i) verts_[i].u = w.u0, verts_[i].v = w.v0;
}

void Renderer::SetClip(const gfx::DrawCmd& cmd) {
  const bool on = cmd.clipped;
  if (on == clipOn_ && (!on || (cmd.clip.x == clip_.x && cmd.clip.y == clip_.y && cmd.clip.width == clip_.width &&
                                cmd.clip.height == clip_.height)))
    return;
  // The waiting vertices belong to the previous clip, so they are drawn before SDL's clip changes.
  Flush();
  clipOn_ = on;
  clip_ = cmd.clip;
  if (!on) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  // Screen space has y up; the renderer's rectangles have y down.
  SDL_Rect r{static_cast<int>(std::floor(clip_.x)),
             static_cast<int>(std::floor(targetHeight_ - clip_.y - clip_.height)),
             static_cast<int>(std::ceil(std::max(clip_.width, 0.0f))),
             static_cast<int>(std::ceil(std::max(clip_.height, 0.0f)))};
  if (r.w == 0 || r.h == 0) {
    // SDL reads an empty rectangle as "no clip"; a 1-pixel one off the target hides all.
    r = {-2, -2, 1, 1};
  }
  SDL_RenderSetClipRect(renderer_, &r);
}

// Resets the per-frame state, draws the commands in sorted order, then the overlay, and leaves
// nothing pending and no clip set. The target height and pixels per unit stored here are read by
// the methods below, so they must be set before any command is drawn.
void Renderer::Draw(const gfx::DrawList& list, Color clear) {
  ++frame_;
  drawn_ = 0;
  batches_ = 0;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  targetHeight_ = static_cast<float>(h);
  const Vec2 target{static_cast<float>(w), static_cast<float>(h)};
  const gfx::ViewMap map = gfx::ViewMap::Make(list.camera(), target);
  pixelsPerUnit_ = map.pixelsPerUnit.y;
  debugSprites_.clear();

  // Brings SDL's clip in line with the flag below, since SetClip skips the SDL call when it
  // believes nothing has changed.
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipOn_ = false;
  SDL_SetRenderDrawColor(renderer_, Channel(clear.r), Channel(clear.g), Channel(clear.b), Channel(clear.a));
  SDL_RenderClear(renderer_);
  batchTexture_ = nullptr;
  verts_.clear();

  const auto& cmds = list.commands();
  // Later commands paint over earlier ones, so only neighbours in this order can share a batch.
  for (uint32_t index : list.Sorted()) {
    const gfx::DrawCmd& cmd = cmds[index];
    if (cmd.color.a <= 0 || (cmd.debugOnly && !debugOverlay_)) continue;
    gfx::ScreenShape shape = gfx::ToScreen(cmd, map);
    // SDL's software renderer redraws a quad that is a screen rectangle as a plain copy,
    // which loses a quarter turn: a hair off the right angle keeps it a turned quad.
    if (cmd.kind == gfx::Kind::Sprite && shape.rotation != 0 && std::fmod(shape.rotation, 90.0f) == 0)
      shape.rotation += 0.01f;
    // Comes before SetClip, so a command outside the target neither breaks the batch with its clip
    // nor counts as drawn.
    if (!gfx::OnTarget(cmd, shape, target)) continue;
    SetClip(cmd);
    ++drawn_;
    // Read by Ink, by Desaturated and by the atlas lookup in DrawPicture, so it must be set before
    // the command is drawn.
    grey_ = cmd.greyed;
    switch (cmd.kind) {
      case gfx::Kind::Rect:
      case gfx::Kind::Circle:
      case gfx::Kind::Line: {
        UseShapes();
        const size_t first = verts_.size();
        gfx::Tessellate(cmd, shape, targetHeight_, verts_);
        WhitenSince(first);
        if (grey_)
          for (size_t i = first; i < verts_.size(); ++i) {
            gfx::Vertex& v = verts_[i];
            // Shapes are greyed after tessellation, on their byte colours. Alpha is left alone:
            // the 1 passed in is only a filler, and just the red of the result is used, for all
            // three channels.
            const Color g = gfx::Greyed({v.r / 255.0f, v.g / 255.0f, v.b / 255.0f, 1});
            v.r = v.g = v.b = Channel(g.r);
          }
        break;
      }
      case gfx::Kind::Sprite:
        DrawSprite(cmd, shape);
        if (debugOverlay_) debugSprites_.push_back(index);
        break;
      case gfx::Kind::Text:
        DrawText(list.TextOf(cmd), cmd, shape, Desaturated(cmd.color));
        break;
    }
  }
  grey_ = false;
  if (debugOverlay_) DrawDebugOverlay(list, map);
  Flush();
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipOn_ = false;
  // Has to follow the flush, because it destroys textures that vertices of this frame may have
  // used.
  if (frame_ % kTextKeepFrames == 0) EvictTexts();
}

// A run-time picture is asked for first on each call, as it can change; the image file search
// below it happens once per sprite, and a failed search is remembered as well.
SDL_Texture* Renderer::SpriteTexture(gfx::SpriteId sprite) {
  if (sprite < 0) return nullptr;
  // Growing can move the entries, so a reference to one must not be kept across calls.
  if (static_cast<size_t>(sprite) >= sprites_.size()) sprites_.resize(static_cast<size_t>(sprite) + 1);
  SpriteTex& s = sprites_[static_cast<size_t>(sprite)];
  uint64_t version = 0;
  if (auto picture = gfx::PictureOf(sprite, &version)) return PictureTexture(s, *picture, version);
  if (s.tried) return s.texture;
  s.tried = true;
  std::string_view name = gfx::SpriteName(sprite);
  // A refused name is never joined to the assets path. The sprite is already marked as tried, so
  // the warning comes once; an empty name gives none.
  if (!Resources::IsSafeName(name)) {
    if (!name.empty()) Log::Warning("window: sprite name '{}' is not a path below the assets; drawn as a placeholder", name);
    return nullptr;
  }
  std::error_code ec;
  // For a sprite named hero the order is hero.png, hero.jpg, sprites/hero.png, sprites/hero.jpg. A
  // file that fails to load is logged and the search goes on.
  for (const char* folder : {"", "sprites/"}) {
    for (const char* ext : {".png", ".jpg"}) {
      std::string path = assetsDir_ + "/" + folder + std::string(name) + ext;
      if (!std::filesystem::is_regular_file(path, ec)) continue;
      s.texture = IMG_LoadTexture(renderer_, path.c_str());
      if (!s.texture) {
        Log::Warning("window: cannot read the picture {}: {}", path, IMG_GetError());
        continue;
      }
      SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_BLEND);
      return s.texture;
    }
  }
  return nullptr;
}

// Keeps the texture while the version is unchanged and otherwise rebuilds it. A failed creation
// leaves the texture null, so the next call tries again even at the same version.
SDL_Texture* Renderer::PictureTexture(SpriteTex& s, const gfx::Image& picture, uint64_t version) {
  if (s.texture && s.version == version) return s.texture;
  if (s.texture) {
    // Vertices drawn with the old pixels may still be waiting. The pointer is forgotten too,
    // because a new texture could get the same address and Use would then take it for the current
    // batch.
    if (s.texture == batchTexture_) {
      Flush();
      batchTexture_ = nullptr;
    }
    SDL_DestroyTexture(s.texture);
    s.texture = nullptr;
  }
  s.tried = true;
  s.version = version;
  if (picture.empty()) return nullptr;
  s.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, picture.width,
                                picture.height);
  if (!s.texture) return nullptr;
  // The pitch is four bytes a pixel with no padding between rows, so the image data must hold
  // width x height x 4 bytes.
  SDL_UpdateTexture(s.texture, nullptr, picture.rgba.data(), picture.width * 4);
  SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_BLEND);
  return s.texture;
}

// True for a run-time picture as well as for an image file; a sprite that only has a table row
// gives false.
bool Renderer::HasPicture(gfx::SpriteId sprite) { return SpriteTexture(sprite) != nullptr; }

void Renderer::DrawSprite(const gfx::DrawCmd& cmd, const gfx::ScreenShape& shape) {
  if (SDL_Texture* tex = SpriteTexture(cmd.sprite)) {
    Use(tex);
    gfx::AppendQuad(shape.center, shape.size, shape.rotation, Ink(cmd.color), cmd.fill, cmd.fillAmount, targetHeight_,
                    verts_);
    return;
  }
  if (const gfx::Picture* p = pictures_->Of(cmd.sprite); p && DrawPicture(*p, cmd, shape)) return;
  DrawPlaceholder(cmd, shape);
}

bool Renderer::DrawPicture(const gfx::Picture& p, const gfx::DrawCmd& cmd, const gfx::ScreenShape& shape) {
  const PictureAtlas::Glyph* glyph = nullptr;
  if (!p.emoji.empty()) {
    // Looked up before the backdrop is drawn, so that returning false leaves no vertices behind
    // under the caller's placeholder.
    glyph = &atlas_->Of(p, grey_);
    if (!glyph->texture) return false;
  }
  if (p.back != gfx::Backdrop::None) DrawBackdrop(p, cmd, shape);
  if (!glyph) return true;
  const float w = std::fabs(shape.size.x), h = shape.size.y;
  // The longer side of the picture fills `size` of the box; its shape is kept.
  const float gw = glyph->aspect >= 1 ? 1 : glyph->aspect, gh = glyph->aspect >= 1 ? 1 / glyph->aspect : 1;
  // For a picture twice as wide as high, gw is 1 and gh 0.5; in a 60 x 40 box the smaller of 60
  // and 80 is 60, so at size 1 it is drawn 60 x 30.
  const float k = p.size * std::min(w / gw, h / gh);
  // A negative width mirrors the command and the row can ask for a flip of its own; the two
  // together cancel out.
  const bool mirror = (shape.size.x < 0) != p.flip;
  // The offset turns with the box and mirrors with the command.
  const float r = shape.rotation * kDeg2Rad;
  const float ox = (shape.size.x < 0 ? -p.offset.x : p.offset.x) * w, oy = p.offset.y * h;
  const Vec2 center{shape.center.x + ox * std::cos(r) - oy * std::sin(r),
                    shape.center.y + ox * std::sin(r) + oy * std::cos(r)};
  // Mirroring reverses the sense of a rotation, so the row's own turn changes sign while the box's
  // rotation stays.
  const float turn = shape.size.x < 0 ? -p.turn : p.turn;
  Use(glyph->texture);
  const gfx::UvRect uv{glyph->u0, glyph->v0, glyph->u1, glyph->v1};
  gfx::AppendQuad(center, {mirror ? -gw * k : gw * k, gh * k}, shape.rotation + turn, Desaturated(gfx::Multiply(p.tint, cmd.color)),
                  cmd.fill, cmd.fillAmount, targetHeight_, uv, verts_);
  return true;
}

void Renderer::DrawBackdrop(const gfx::Picture& p, const gfx::DrawCmd& cmd, const gfx::ScreenShape& shape) {
  UseShapes();
  const size_t first = verts_.size();
  const Color base = Ink(gfx::Multiply(p.backColor, cmd.color));
  const Vec2 half{std::fabs(shape.size.x) * 0.5f, std::fabs(shape.size.y) * 0.5f};
  // Corner radii and the bevel's edge are shares of the shorter side, so they keep their look in
  // long, narrow boxes.
  const float shorter = 2 * std::min(half.x, half.y);
  const Vec2 white{atlas_->white().u0, atlas_->white().v0};
  auto shade = [&](float k) {
    Color c = base;
    c.r = Clamp01(c.r * k), c.g = Clamp01(c.g * k), c.b = Clamp01(c.b * k);
    return c;
  };
  // A strip of the box in its own frame (y up), from lo to hi.
  auto strip = [&](Vec2 lo, Vec2 hi, Color c) {
    // The strip's middle is turned about the box's centre and the strip gets the same rotation, so
    // strips stay joined when the box is turned.
    const float rr = shape.rotation * kDeg2Rad, cs = std::cos(rr), sn = std::sin(rr);
    const Vec2 mid{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
    const Vec2 at{shape.center.x + mid.x * cs - mid.y * sn, shape.center.y + mid.x * sn + mid.y * cs};
    gfx::AppendQuad(at, {hi.x - lo.x, hi.y - lo.y}, shape.rotation, c, gfx::FillMethod::None, 1, targetHeight_, verts_);
  };
  switch (p.back) {
    case gfx::Backdrop::None:
      break;
    case gfx::Backdrop::Rect:
      // A bar's fill shows its share.
      gfx::AppendQuad(shape.center, {2 * half.x, 2 * half.y}, shape.rotation, base, cmd.fill, cmd.fillAmount,
                      targetHeight_, verts_);
      break;
    case gfx::Backdrop::Round:
    case gfx::Backdrop::Circle:
      gfx::AppendRoundedShape(shape.center, half, p.radius * shorter, p.back == gfx::Backdrop::Circle, shape.rotation,
                              base, 0, targetHeight_, white, verts_);
      break;
    case gfx::Backdrop::Checker: {
      // Every other tile a shade lighter; tiles in the command's units, a bounded count,
      // each pixel drawn once.
      const float unit = cmd.space == gfx::Space::World ? pixelsPerUnit_ : 1.0f;
      float cell = std::max(p.cell * unit, 2.0f);
      const float longest = 2 * std::max(half.x, half.y);
      // At most about 96 tiles along the longer side: a 960-pixel box with 5-pixel tiles would
      // need 192, so the tiles grow to 10 pixels.
      if (longest / cell > 96) cell = longest / 96;
      const Color light = shade(1.12f);
      const int nx = static_cast<int>(std::ceil(2 * half.x / cell)), ny = static_cast<int>(std::ceil(2 * half.y / cell));
      for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) {
          Vec2 lo{-half.x + static_cast<float>(x) * cell, -half.y + static_cast<float>(y) * cell};
          // The last column and row are cut at the box's edge: 50 pixels with 20-pixel tiles give
          // three columns, the third 10 wide.
          Vec2 hi{std::min(lo.x + cell, half.x), std::min(lo.y + cell, half.y)};
          strip(lo, hi, (x + y) & 1 ? light : base);
        }
      break;
    }
    case gfx::Backdrop::Bevel: {
      strip(-half, half, base);
      // A fifth of the shorter side within 1 to 6 pixels: 20 pixels give an edge of 4, 100 give 6.
      // The light strip lies along the top and the dark one along the bottom, both over the base.
      const float edge = std::clamp(shorter * 0.2f, 1.0f, 6.0f);
      strip({-half.x, half.y - edge}, half, shade(1.35f));
      strip(-half, {half.x, -half.y + edge}, shade(0.6f));
      break;
    }
  }
  if (p.outline > 0) {
    // The outline keeps its own colour and takes only the command's alpha, so it fades with the
    // command but is not tinted by it.
    const Color ring = Ink(gfx::Multiply(p.outlineColor, Color{1, 1, 1, cmd.color.a}));
    const bool ellipse = p.back == gfx::Backdrop::Circle;
    const float radius = p.back == gfx::Backdrop::Round ? p.radius * shorter : 0;
    gfx::AppendRoundedShape(shape.center, half, radius, ellipse, shape.rotation, ring, p.outline, targetHeight_, white,
                            verts_);
  }
  WhitenSince(first);
}

void Renderer::DrawPlaceholder(const gfx::DrawCmd& cmd, const gfx::ScreenShape& shape) {
  // The name's colour under the tint, and the name, small in the top-left corner when
  // there is room, so a label drawn on the element stays readable.
  std::string_view name = gfx::SpriteName(cmd.sprite);
  Color c = Ink(gfx::Multiply(gfx::ColorFromName(name), cmd.color));
  UseShapes();
  const size_t first = verts_.size();
  gfx::AppendQuad(shape.center, shape.size, shape.rotation, c, cmd.fill, cmd.fillAmount, targetHeight_, verts_);
  WhitenSince(first);
  const float bw = std::fabs(shape.size.x), bh = std::fabs(shape.size.y);
  if (name.empty() || bw < 24 || bh < 12) return;
  const gfx::DrawCmd label = NameLabel(cmd, gfx::HAlign::Left, gfx::VAlign::Top);
  gfx::ScreenShape box = shape;
  box.size = {bw - 4, bh - 2};
  // 18 percent of the height, held between 8 and 11: a box 50 high gets 9, one 100 high gets 11.
  box.fontSize = std::clamp(bh * 0.18f, 8.0f, 11.0f);
  // Black on light colours and white on dark ones, at 60 percent of the rectangle's alpha, so the
  // name fades along with it.
  Color ink = Luminance(c) > 0.55f ? Color{0, 0, 0, c.a * 0.6f} : Color{1, 1, 1, c.a * 0.6f};
  DrawText(name, label, box, ink);
}

void Renderer::DrawDebugOverlay(const gfx::DrawList& list, const gfx::ViewMap& map) {
  // Above everything: outlines first (one batch), then the names.
  SDL_RenderSetClipRect(renderer_, nullptr);
  Flush();
  clipOn_ = false;
  const auto& cmds = list.commands();
  const Color line{1, 1, 0, 0.8f};
  // Two passes, because names each use a texture of their own: mixing them with the outlines would
  // break the batch at each sprite.
  for (uint32_t index : debugSprites_) {
    const gfx::ScreenShape s = gfx::ToScreen(cmds[index], map);
    UseShapes();
    const size_t first = verts_.size();
    gfx::AppendRoundedShape(s.center, {std::fabs(s.size.x) * 0.5f, std::fabs(s.size.y) * 0.5f}, 0, false, s.rotation,
                            line, 1, targetHeight_, {atlas_->white().u0, atlas_->white().v0}, verts_);
    WhitenSince(first);
  }
  for (uint32_t index : debugSprites_) {
    const gfx::DrawCmd& cmd = cmds[index];
    std::string_view name = gfx::SpriteName(cmd.sprite);
    if (name.empty()) continue;
    gfx::ScreenShape s = gfx::ToScreen(cmd, map);
    const gfx::DrawCmd label = NameLabel(cmd, gfx::HAlign::Center, gfx::VAlign::Middle);
    // With no size DrawText does not wrap, so a long name stays on one line even over a narrow
    // sprite.
    s.size = {};
    s.fontSize = 11;
    DrawText(name, label, s, Color{1, 1, 0.4f, 1});
  }
}

const Renderer::TextTex* Renderer::TextTexture(std::string_view text, int pixels, int wrap, const gfx::DrawCmd& cmd) {
  // Bold is bit 0, italic bit 1, and the alignment starts at bit 2: bold text with alignment value
  // 1 gives 1 + 4 = 5. Alignment is part of the key because it is baked into the lines of wrapped
  // text.
  const int flags = (cmd.bold ? 1 : 0) | (cmd.italic ? 2 : 0) | (static_cast<int>(cmd.hAlign) << 2);
  // The view lets a cache hit go without copying the string; an owned key is built only when an
  // entry is added.
  TextKeyView key{text, cmd.font, pixels, wrap, flags};
  if (auto it = texts_.find(key); it != texts_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  TextTex t;
  t.lastUsed = frame_;
  TTF_Font* font = fonts_.Pick(text, pixels, cmd.font, cmd.bold, cmd.italic);
  if (font) {
    std::string s(text);
    int align = cmd.hAlign == gfx::HAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                : cmd.hAlign == gfx::HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                   : TTF_WRAPPED_ALIGN_CENTER;
    TTF_SetFontWrappedAlign(font, align);
    // White glyphs: the colour comes from the vertices, so one texture serves every colour.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrap));
    if (surface) {
      t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
      t.w = surface->w;
      t.h = surface->h;
      SDL_FreeSurface(surface);
      if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    }
  }
  // A text that could not be rendered is stored too, with a null texture, so it is not attempted
  // again each frame. The returned pointer stays valid as the map grows, until EvictTexts erases
  // the entry.
  auto [it, inserted] = texts_.emplace(TextKey{std::string(text), cmd.font, pixels, wrap, flags}, t);
  return &it->second;
}

void Renderer::DrawText(std::string_view text, const gfx::DrawCmd& cmd, const gfx::ScreenShape& shape, Color color) {
  if (text.empty()) return;
  // Sizes are rounded and capped at 300 pixels, so slightly different sizes share a texture: 15.6
  // and 16.3 both use 16.
  const int pixels = static_cast<int>(std::lround(std::min(shape.fontSize, 300.0f)));
  if (pixels < 2) return;  // too small to read
  const int wrap = std::fabs(shape.size.x) >= 1 ? static_cast<int>(std::lround(std::fabs(shape.size.x))) : 0;
  const TextTex* t = TextTexture(text, pixels, wrap, cmd);
  if (!t || !t->texture) return;
  gfx::ClipRect r = gfx::PlaceText(cmd, shape, {static_cast<float>(t->w), static_cast<float>(t->h)});
  // Whole pixels keep the glyphs sharp.
  Vec2 center{std::round(r.x) + r.width * 0.5f, std::round(r.y) + r.height * 0.5f};
  Use(t->texture);
  gfx::AppendQuad(center, {r.width, r.height}, 0, color, gfx::FillMethod::None, 1, targetHeight_, verts_);
}

void Renderer::EvictTexts() {
  for (auto it = texts_.begin(); it != texts_.end();) {
    // Since sweeps come every 120 frames, an entry can outlive its last use by up to 239: one last
    // used in frame 121 survives the sweep at 240 and goes at 360.
    if (frame_ - it->second.lastUsed >= kTextKeepFrames) {
      if (it->second.texture) {
        // Nothing waits on the texture after Draw's flush, but its address could be given to a new
        // texture, which Use would mistake for the current one.
        if (it->second.texture == batchTexture_) batchTexture_ = nullptr;
        SDL_DestroyTexture(it->second.texture);
      }
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::window
