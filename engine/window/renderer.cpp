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

namespace engine::window {
namespace {

static_assert(sizeof(gfx::Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(gfx::Vertex, x) == offsetof(SDL_Vertex, position));
static_assert(offsetof(gfx::Vertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(gfx::Vertex, u) == offsetof(SDL_Vertex, tex_coord));

uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }


float Luminance(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

}  // namespace

size_t Renderer::TextHash::operator()(const TextKeyView& k) const {
  size_t h = std::hash<std::string_view>{}(k.text);
  auto mix = [&](int v) { h ^= std::hash<int>{}(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  mix(k.font);
  mix(k.pixels);
  mix(k.wrap);
  mix(k.flags);
  return h;
}

Renderer::Renderer(SDL_Renderer* renderer, std::string assetsDir, std::vector<std::string> fontFiles)
    : renderer_(renderer), assetsDir_(std::move(assetsDir)), fonts_(std::move(fontFiles)) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  verts_.reserve(6 * 1024);
}

Renderer::~Renderer() {
  for (auto& s : sprites_)
    if (s.texture) SDL_DestroyTexture(s.texture);
  for (auto& [key, t] : texts_)
    if (t.texture) SDL_DestroyTexture(t.texture);
}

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

void Renderer::Flush() {
  if (verts_.empty()) return;
  SDL_RenderGeometry(renderer_, batchTexture_, reinterpret_cast<const SDL_Vertex*>(verts_.data()),
                     static_cast<int>(verts_.size()), nullptr, 0);
  ++batches_;
  verts_.clear();
}

void Renderer::Use(SDL_Texture* texture) {
  if (texture == batchTexture_) return;
  Flush();
  batchTexture_ = texture;
}

void Renderer::SetClip(const gfx::DrawCmd& cmd) {
  const bool on = cmd.clipped;
  if (on == clipOn_ && (!on || (cmd.clip.x == clip_.x && cmd.clip.y == clip_.y && cmd.clip.width == clip_.width &&
                                cmd.clip.height == clip_.height)))
    return;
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

void Renderer::Draw(const gfx::DrawList& list, Color clear) {
  ++frame_;
  drawn_ = 0;
  batches_ = 0;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  targetHeight_ = static_cast<float>(h);
  const Vec2 target{static_cast<float>(w), static_cast<float>(h)};
  const gfx::ViewMap map = gfx::ViewMap::Make(list.camera(), target);

  SDL_RenderSetClipRect(renderer_, nullptr);
  clipOn_ = false;
  SDL_SetRenderDrawColor(renderer_, Channel(clear.r), Channel(clear.g), Channel(clear.b), Channel(clear.a));
  SDL_RenderClear(renderer_);
  batchTexture_ = nullptr;
  verts_.clear();

  const auto& cmds = list.commands();
  for (uint32_t index : list.Sorted()) {
    const gfx::DrawCmd& cmd = cmds[index];
    if (cmd.color.a <= 0) continue;
    const gfx::ScreenShape shape = gfx::ToScreen(cmd, map);
    if (!gfx::OnTarget(cmd, shape, target)) continue;
    SetClip(cmd);
    ++drawn_;
    switch (cmd.kind) {
      case gfx::Kind::Rect:
      case gfx::Kind::Circle:
      case gfx::Kind::Line:
        Use(nullptr);
        gfx::Tessellate(cmd, shape, targetHeight_, verts_);
        break;
      case gfx::Kind::Sprite:
        DrawSprite(cmd, shape);
        break;
      case gfx::Kind::Text:
        DrawText(list.TextOf(cmd), cmd, shape, cmd.color);
        break;
    }
  }
  Flush();
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipOn_ = false;
  if (frame_ % kTextKeepFrames == 0) EvictTexts();
}

SDL_Texture* Renderer::SpriteTexture(gfx::SpriteId sprite) {
  if (sprite < 0) return nullptr;
  if (static_cast<size_t>(sprite) >= sprites_.size()) sprites_.resize(static_cast<size_t>(sprite) + 1);
  SpriteTex& s = sprites_[static_cast<size_t>(sprite)];
  if (s.tried) return s.texture;
  s.tried = true;
  std::string_view name = gfx::SpriteName(sprite);
  if (!Resources::IsSafeName(name)) {
    if (!name.empty()) Log::Warning("window: sprite name '{}' is not a path below the assets; drawn as a placeholder", name);
    return nullptr;
  }
  std::error_code ec;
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

bool Renderer::HasPicture(gfx::SpriteId sprite) { return SpriteTexture(sprite) != nullptr; }

void Renderer::DrawSprite(const gfx::DrawCmd& cmd, const gfx::ScreenShape& shape) {
  if (SDL_Texture* tex = SpriteTexture(cmd.sprite)) {
    Use(tex);
    gfx::AppendQuad(shape.center, shape.size, shape.rotation, cmd.color, cmd.fill, cmd.fillAmount, targetHeight_,
                    verts_);
    return;
  }
  // Placeholder: the name's colour under the tint, and the name, small in the top-left
  // corner when there is room, so a label drawn on the element stays readable.
  std::string_view name = gfx::SpriteName(cmd.sprite);
  Color c = gfx::Multiply(gfx::ColorFromName(name), cmd.color);
  Use(nullptr);
  gfx::AppendQuad(shape.center, shape.size, shape.rotation, c, cmd.fill, cmd.fillAmount, targetHeight_, verts_);
  const float bw = std::fabs(shape.size.x), bh = std::fabs(shape.size.y);
  if (name.empty() || bw < 24 || bh < 12) return;
  gfx::DrawCmd label = cmd;
  label.kind = gfx::Kind::Text;
  label.hAlign = gfx::HAlign::Left;
  label.vAlign = gfx::VAlign::Top;
  label.font = gfx::kDefaultFont;
  label.bold = label.italic = false;
  gfx::ScreenShape box = shape;
  box.size = {bw - 4, bh - 2};
  box.fontSize = std::clamp(bh * 0.18f, 8.0f, 11.0f);
  Color ink = Luminance(c) > 0.55f ? Color{0, 0, 0, c.a * 0.6f} : Color{1, 1, 1, c.a * 0.6f};
  DrawText(name, label, box, ink);
}

const Renderer::TextTex* Renderer::TextTexture(std::string_view text, int pixels, int wrap, const gfx::DrawCmd& cmd) {
  const int flags = (cmd.bold ? 1 : 0) | (cmd.italic ? 2 : 0) | (static_cast<int>(cmd.hAlign) << 2);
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
  auto [it, inserted] = texts_.emplace(TextKey{std::string(text), cmd.font, pixels, wrap, flags}, t);
  return &it->second;
}

void Renderer::DrawText(std::string_view text, const gfx::DrawCmd& cmd, const gfx::ScreenShape& shape, Color color) {
  if (text.empty()) return;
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
    if (frame_ - it->second.lastUsed >= kTextKeepFrames) {
      if (it->second.texture) {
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
