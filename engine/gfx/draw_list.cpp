/*
 * Collects one frame's drawing as a flat command list and works out the order to draw it in.
 * CollectFrame clears the shared list and runs the registered producers over it; their shape, text
 * and sprite calls go through Add, which stamps sort key and current clip on each command. Sorted
 * then yields indices rather than moving commands. Sprite and font names are interned into
 * process-wide registries, so commands carry small integers. The colour helpers at the end are
 * pure functions.
 */
#include "engine/gfx/draw_list.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>

namespace engine::gfx {
namespace {

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Names to small numbers for the process's lifetime.
struct NameRegistry {
  // A deque never moves its elements on emplace_back, so views into them stay good. In a vector,
  // growth would move short strings along with their inline characters and leave the map's keys
  // dangling.
  std::deque<std::string> names;  // stable storage for the map's keys
  std::unordered_map<std::string_view, int32_t, NameHash, std::equal_to<>> ids;

  int32_t Intern(std::string_view name) {
    if (auto it = ids.find(name); it != ids.end()) return it->second;
    auto id = static_cast<int32_t>(names.size());
    names.emplace_back(name);
    // The key must view the stored copy, not the argument, whose characters may be gone after the
    // call.
    ids.emplace(std::string_view(names.back()), id);
    return id;
  }
  std::string_view Name(int32_t id) const {
    // Ids are indices into names, so -1 (kNoSprite, kDefaultFont) and ids not yet handed out give
    // an empty view.
    if (id < 0 || static_cast<size_t>(id) >= names.size()) return {};
    return names[static_cast<size_t>(id)];
  }
};

NameRegistry& Sprites() {
  // Allocated once and never deleted, so the names outlive other static objects that may still use
  // them during exit.
  static NameRegistry* r = new NameRegistry();
  return *r;
}

NameRegistry& FontFiles() {
  static NameRegistry* r = new NameRegistry();
  return *r;
}

struct ProducerEntry {
  int id;
  Producer fn;
};

struct Producers {
  std::vector<ProducerEntry> list;
  int nextId = 1;
  int running = 0;
  DrawList frame;
};

Producers& P() {
  static Producers* p = new Producers();
  return *p;
}

// Rectangles that don't overlap give zero size, not a negative one: x spans 0..10 and 20..30 give
// x0 = 20, x1 = 10 and width 0.
ClipRect Intersect(const ClipRect& a, const ClipRect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

uint64_t Key(const DrawCmd& c) {
  // space | layer (16 bits, biased) | order (32 bits, biased): an unsigned compare of the
  // packed key orders exactly as the fields do.
  int layer = std::clamp(c.layer, -32768, 32767);
  uint64_t k = static_cast<uint64_t>(c.space == Space::Screen ? 1 : 0) << 48;
  k |= static_cast<uint64_t>(static_cast<uint16_t>(layer + 32768)) << 32;
  // Flipping the sign bit makes signed order compare correctly as unsigned: -1 becomes 0x7FFFFFFF
  // and 0 becomes 0x80000000. Layers outside the 16-bit range were clamped above, so they tie with
  // the outermost layer and fall back to order.
  k |= static_cast<uint64_t>(static_cast<uint32_t>(c.order) ^ 0x80000000u);
  return k;
}

}  // namespace

SpriteId InternSprite(std::string_view name) { return Sprites().Intern(name); }
std::string_view SpriteName(SpriteId id) { return Sprites().Name(id); }
FontId InternFont(std::string_view path) { return FontFiles().Intern(path); }
std::string_view FontPath(FontId id) { return FontFiles().Name(id); }

void DrawList::Clear() {
  cmds_.clear();
  text_.clear();
  clips_.clear();
  sorted_.clear();
  sortedValid_ = false;
  camera_ = CameraView{};
}

DrawCmd& DrawList::Add(Kind kind, Space space, SortKey key) {
  sortedValid_ = false;
  DrawCmd& c = cmds_.emplace_back();
  c.kind = kind;
  c.space = space;
  c.layer = key.layer;
  c.order = key.order;
  // The clip is copied into the command, so a later PopClip doesn't affect what was already added.
  if (!clips_.empty()) {
    c.clipped = true;
    c.clip = clips_.back();
  }
  return c;
}

DrawCmd& DrawList::Rect(Space space, Vec2 center, Vec2 size, Color color, SortKey key, float rotation) {
  DrawCmd& c = Add(Kind::Rect, space, key);
  c.center = center;
  c.size = size;
  c.color = color;
  c.rotation = rotation;
  return c;
}

DrawCmd& DrawList::RectOutline(Space space, Vec2 center, Vec2 size, Color color, SortKey key, float thickness,
                               float rotation) {
  DrawCmd& c = Rect(space, center, size, color, key, rotation);
  c.filled = false;
  c.thickness = thickness;
  return c;
}

DrawCmd& DrawList::Circle(Space space, Vec2 center, float radius, Color color, SortKey key, bool filled) {
  DrawCmd& c = Add(Kind::Circle, space, key);
  c.center = center;
  c.radius = radius;
  c.color = color;
  c.filled = filled;
  return c;
}

DrawCmd& DrawList::Line(Space space, Vec2 from, Vec2 to, Color color, SortKey key, float thickness) {
  DrawCmd& c = Add(Kind::Line, space, key);
  c.center = from;
  c.to = to;
  c.color = color;
  c.thickness = thickness;
  return c;
}

DrawCmd& DrawList::Text(Space space, std::string_view text, Vec2 center, Vec2 box, const TextStyle& style,
                        SortKey key) {
  // Taken before the append, so it marks where this text begins. An offset survives the
  // reallocation of text_ as it grows; a pointer would not.
  auto offset = static_cast<uint32_t>(text_.size());
  text_.append(text);
  DrawCmd& c = Add(Kind::Text, space, key);
  c.center = center;
  c.size = box;
  c.fontSize = style.size;
  c.color = style.color;
  c.hAlign = style.hAlign;
  c.vAlign = style.vAlign;
  c.bold = style.bold;
  c.italic = style.italic;
  c.font = style.font;
  c.textOffset = offset;
  c.textLength = static_cast<uint32_t>(text.size());
  return c;
}

DrawCmd& DrawList::Sprite(Space space, SpriteId sprite, Vec2 center, Vec2 size, Color tint, SortKey key,
                          float rotation) {
  DrawCmd& c = Add(Kind::Sprite, space, key);
  c.sprite = sprite;
  c.center = center;
  c.size = size;
  c.color = tint;
  c.rotation = rotation;
  return c;
}

DrawCmd& DrawList::Sprite(Space space, std::string_view sprite, Vec2 center, Vec2 size, Color tint, SortKey key,
                          float rotation) {
  // Hashes the name on every call and keeps a new one for the life of the process; callers that
  // draw each frame can hold a SpriteId instead.
  return Sprite(space, InternSprite(sprite), center, size, tint, key, rotation);
}

void DrawList::PushClip(const ClipRect& rect) {
  // Each entry is already cut by those below it, so the top of the stack alone is the effective
  // clip.
  clips_.push_back(clips_.empty() ? rect : Intersect(clips_.back(), rect));
}

void DrawList::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

// The order is cached until Add or Clear drops it. Changing layer or order through a returned
// command doesn't, so those must be final before the first call.
const std::vector<uint32_t>& DrawList::Sorted() const {
  if (sortedValid_) return sorted_;
  keys_.clear();
  keys_.reserve(cmds_.size());
  for (uint32_t i = 0; i < cmds_.size(); ++i) keys_.emplace_back(Key(cmds_[i]), i);
  // The index breaks ties, so equal keys keep their submission order.
  std::sort(keys_.begin(), keys_.end());
  sorted_.clear();
  sorted_.reserve(keys_.size());
  for (const auto& k : keys_) sorted_.push_back(k.second);
  sortedValid_ = true;
  return sorted_;
}

int RegisterProducer(Producer producer) {
  auto& p = P();
  int id = p.nextId++;
  p.list.push_back({id, std::move(producer)});
  return id;
}

void UnregisterProducer(int id) {
  auto& p = P();
  for (auto& e : p.list)
    if (e.id == id) e.fn = nullptr;
  // During a collect the entry is only emptied, because erasing would shift the indices that
  // CollectFrame is walking. It is removed when the outermost collect ends.
  if (p.running == 0) std::erase_if(p.list, [](const ProducerEntry& e) { return !e.fn; });
}

int ProducerCount() {
  int n = 0;
  for (const auto& e : P().list)
    if (e.fn) ++n;
  return n;
}

DrawList& CollectFrame() {
  auto& p = P();
  p.frame.Clear();
  ++p.running;
  // By index over the count at the start: a producer may register or unregister others.
  const size_t n = p.list.size();
  // Producers registered during this loop lie beyond n and first draw in the next collect.
  for (size_t i = 0; i < n; ++i) {
    if (!p.list[i].fn) continue;
    // Runs a copy: registering may reallocate the list, and a producer that unregisters itself
    // empties its own entry while still executing.
    Producer fn = p.list[i].fn;
    fn(p.frame);
  }
  if (--p.running == 0) std::erase_if(p.list, [](const ProducerEntry& e) { return !e.fn; });
  return p.frame;
}

DrawList& CurrentFrame() { return P().frame; }

Color ColorFromName(std::string_view name) {
  // FNV-1a: the same name gives the same colour on every run and machine.
  uint32_t h = 2166136261u;
  for (unsigned char ch : name) {
    h ^= ch;
    h *= 16777619u;
  }
  // Saturation and value kept in a band that reads well under white and black text.
  float hue = static_cast<float>(h & 0xFFFF) / 65536.0f;
  // Separate hash bits drive each part: the low 16 give hue, the next 8 saturation from 0.55 to
  // 0.85, the top 8 value from 0.7 to 0.95.
  float sat = 0.55f + static_cast<float>((h >> 16) & 0xFF) / 255.0f * 0.3f;
  float val = 0.7f + static_cast<float>((h >> 24) & 0xFF) / 255.0f * 0.25f;
  float hh = hue * 6.0f;
  // HSV to RGB by sixths of the hue circle, with f the position inside the sixth. Hue 0.5 gives hh
  // = 3, sector 3 and f = 0, so q equals val and the result is the cyan {p, val, val}.
  int sector = static_cast<int>(hh) % 6;
  float f = hh - std::floor(hh);
  float p = val * (1 - sat), q = val * (1 - sat * f), t = val * (1 - sat * (1 - f));
  switch (sector) {
    case 0: return {val, t, p, 1};
    case 1: return {q, val, p, 1};
    case 2: return {p, val, t, 1};
    case 3: return {p, q, val, 1};
    case 4: return {t, p, val, 1};
    default: return {val, p, q, 1};
  }
}

Color WithAlpha(Color c, float alpha) {
  c.a = alpha;
  return c;
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Color Greyed(Color c) {
  // Weighted by how bright each channel looks, then dimmed: white becomes 0.85 and pure green
  // about 0.5. Alpha is kept.
  const float v = (0.299f * c.r + 0.587f * c.g + 0.114f * c.b) * 0.85f;
  return {v, v, v, c.a};
}

}  // namespace engine::gfx
