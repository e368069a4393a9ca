/*
 * Reads a JSON table of named pictures, colours, corner radii and clip poses, and answers lookups
 * by name, sprite id or clip name. Loading starts from an empty table and goes in dependency
 * order: palette and radii first, because picture rows refer to them by name. A load through
 * LoadFile that fails leaves the table empty, not half filled. Of remembers the outcome for each
 * sprite id, so Clear has to drop that memory together with the rows. EvaluatePose is separate
 * from the table: it turns a pose style and a moment in a clip into an offset, scale, turn and
 * alpha.
 */
#include "engine/gfx/pictures.h"

#include <nlohmann/json.hpp>
#include <cmath>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "engine/core/hex_color.h"
#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "engine/resources/resources.h"

namespace engine::gfx {
namespace {

constexpr float kPi = 3.14159265358979f;

// A colour written "#rrggbb" or "#rrggbbaa".
bool ParseHexColor(std::string_view text, Color& out) {
  // Text without the '#' is refused here, which lets callers go on to try it as a palette name.
  // `out` is written only on success.
  if (text.empty() || text.front() != '#') return false;
  const std::optional<Color> c = engine::ParseHexColor(text.substr(1));
  if (c) out = *c;
  return c.has_value();
}

Backdrop BackdropOf(const std::string& s, const std::string& where) {
  if (s == "none") return Backdrop::None;
  if (s == "rect") return Backdrop::Rect;
  if (s == "round") return Backdrop::Round;
  if (s == "circle") return Backdrop::Circle;
  if (s == "checker") return Backdrop::Checker;
  if (s == "bevel") return Backdrop::Bevel;
  throw std::runtime_error(where + ": back '" + s + "' is none of none, rect, round, circle, checker, bevel");
}

PoseKind PoseKindOf(const std::string& s, const std::string& where) {
  if (s == "still") return PoseKind::Still;
  if (s == "bob") return PoseKind::Bob;
  if (s == "tilt") return PoseKind::Tilt;
  if (s == "squash") return PoseKind::Squash;
  if (s == "shake") return PoseKind::Shake;
  if (s == "lie") return PoseKind::Lie;
  if (s == "fade") return PoseKind::Fade;
  if (s == "pop") return PoseKind::Pop;
  throw std::runtime_error(where + ": pose '" + s + "' is none of still, bob, tilt, squash, shake, lie, fade");
}

// Only an absent key gives the fallback. A key that is present with another type, null included,
// throws.
float NumberOr(const nlohmann::json& row, const char* key, float fallback, const std::string& where) {
  auto it = row.find(key);
  if (it == row.end()) return fallback;
  if (!it->is_number()) throw std::runtime_error(where + ": " + key + " is not a number");
  return it->get<float>();
}

}  // namespace

PoseOffset EvaluatePose(const PoseStyle& style, float time, float duration, float eventTime) {
  PoseOffset p;
  // Speed counts whole cycles a second: at speed 1 and time 0.25 the phase is a quarter turn,
  // where the sine peaks.
  const float phase = 2 * kPi * style.speed * time;
  switch (style.kind) {
    case PoseKind::Still:
      break;
    case PoseKind::Bob:
      // Hops: always above the ground line, twice a cycle.
      p.offset.y = style.amount * std::fabs(std::sin(phase));
      break;
    case PoseKind::Tilt:
      p.rotation = style.amount * std::sin(phase);
      break;
    case PoseKind::Squash: {
      // A wind-up, then the blow at the event's time: widest and lowest right there.
      const float hit = eventTime > 0 ? eventTime : duration * 0.5f;
      // The floor of 0.05 keeps the division below away from zero for very short clips. With
      // duration 1 and the event at 0.4 the span is 0.5, so k is 1 at 0.4, 0.5 at 0.65 and 0 from
      // 0.9 on. With amount 0.2 the peak scale is {1.2, 0.88}.
      const float span = std::max(duration * 0.5f, 0.05f);
      const float d = std::fabs(time - hit) / span;
      const float k = d < 1 ? 1 - d : 0;
      p.scale = {1 + style.amount * k, 1 - style.amount * 0.6f * k};
      p.offset.x = style.amount * 0.5f * k;  // leans into the blow (mirrored with the picture)
      break;
    }
    case PoseKind::Shake:
      p.offset.x = style.amount * std::sin(phase);
      break;
    case PoseKind::Lie:
      p.rotation = style.amount;
      p.offset.y = -0.15f;
      break;
    case PoseKind::Pop: {
      // Grows from nothing past its size over the first half, then settles at it.
      const float t = duration > 0 ? std::clamp(time / duration, 0.0f, 1.0f) : 1.0f;
      // Both branches give 1 + amount at t = 0.5, so the size does not jump. With amount 0.2 the
      // scale runs 0, 0.6, 1.2, 1.1, 1 at t = 0, 0.25, 0.5, 0.75, 1.
      const float s = t < 0.5f ? (t / 0.5f) * (1 + style.amount) : 1 + style.amount * (1 - (t - 0.5f) / 0.5f);
      p.scale = {s, s};
      break;
    }
    case PoseKind::Fade: {
      // A clip without a length counts as finished, so it is fully faded. At t = 1 the turn and
      // the drop equal those of Lie.
      const float t = duration > 0 ? std::clamp(time / duration, 0.0f, 1.0f) : 1.0f;
      p.alpha = 1 - t;
      p.rotation = style.amount * t;
      p.scale = {1, 1 - 0.3f * t};
      p.offset.y = -0.15f * t;
      break;
    }
  }
  return p;
}

void PictureTable::Clear() {
  // Pointers returned earlier by Find and Of end here, since they point into this vector.
  pictures_.clear();
  byName_.clear();
  palette_.clear();
  radii_.clear();
  poses_.clear();
  // The remembered rows are indices into pictures_, so they must go with it. The next ask for an
  // id looks its name up again.
  byId_.clear();
  missing_ = 0;
}

// Hex is tried first, then an exact, case-sensitive palette name. The palette must therefore be
// filled before this is called.
Color PictureTable::ParseColor(const nlohmann::json& v, const std::string& where) const {
  if (!v.is_string()) throw std::runtime_error(where + ": a colour is a palette name or \"#rrggbb\"");
  const std::string s = v.get<std::string>();
  Color c;
  if (ParseHexColor(s, c)) return c;
  auto it = palette_.find(s);
  if (it == palette_.end()) throw std::runtime_error(where + ": no colour '" + s + "' in the palette");
  return it->second;
}

void PictureTable::LoadJson(const nlohmann::json& doc) {
  // A load replaces the table and does not merge into it. A throw further down leaves what was
  // read so far, which LoadFile then clears.
  Clear();
  if (!doc.is_object()) throw std::runtime_error("the table is not an object");
  if (auto look = doc.find("look"); look != doc.end()) {
    if (auto pal = look->find("palette"); pal != look->end())
      for (auto& [k, v] : pal->items()) {
        Color c;
        // Palette entries have to be hex themselves; one entry cannot name another.
        if (!v.is_string() || !ParseHexColor(v.get<std::string>(), c))
          throw std::runtime_error("look.palette." + k + ": not a \"#rrggbb\" colour");
        palette_[k] = c;
      }
    if (auto radii = look->find("radii"); radii != look->end())
      for (auto& [k, v] : radii->items()) {
        if (!v.is_number()) throw std::runtime_error("look.radii." + k + ": not a number");
        radii_[k] = v.get<float>();
      }
  }
  if (auto poses = doc.find("poses"); poses != doc.end())
    for (auto& [k, v] : poses->items()) {
      const std::string where = "poses." + k;
      PoseStyle s;
      s.kind = PoseKindOf(v.value("kind", std::string("still")), where);
      s.amount = NumberOr(v, "amount", 0, where);
      s.speed = NumberOr(v, "speed", 1, where);
      // Keys are lower-cased to match the lookup in PoseOf. Of two keys that differ only in case,
      // the one visited later wins.
      poses_[utf8::ToLower(k)] = s;
    }
  auto rows = doc.find("pictures");
  if (rows == doc.end() || !rows->is_object()) throw std::runtime_error("no \"pictures\" object");
  pictures_.reserve(rows->size());
  for (auto& [name, row] : rows->items()) {
    const std::string where = "pictures." + name;
    if (!row.is_object()) throw std::runtime_error(where + ": not an object");
    Picture p;
    p.name = name;
    p.emoji = row.value("emoji", std::string());
    p.size = NumberOr(row, "size", 1, where);
    if (auto o = row.find("offset"); o != row.end()) {
      if (!o->is_array() || o->size() != 2) throw std::runtime_error(where + ": offset is [x, y]");
      p.offset = {(*o)[0].get<float>(), (*o)[1].get<float>()};
    }
    if (row.contains("tint")) p.tint = ParseColor(row["tint"], where + ".tint");
    p.flip = row.value("flip", false);
    p.turn = NumberOr(row, "turn", 0, where);
    p.back = BackdropOf(row.value("back", std::string("none")), where);
    if (row.contains("backColor")) p.backColor = ParseColor(row["backColor"], where + ".backColor");
    if (auto r = row.find("radius"); r != row.end()) {
      if (r->is_string()) {
        auto it = radii_.find(r->get<std::string>());
        if (it == radii_.end()) throw std::runtime_error(where + ": no radius '" + r->get<std::string>() + "'");
        p.radius = it->second;
      } else {
        // The key is known to exist here, so the fallback is not used; the call is for its type
        // check and error text.
        p.radius = NumberOr(row, "radius", 0, where);
      }
    } else if (p.back == Backdrop::Round) {
      // A rounded backdrop without a radius of its own takes the look's "default" entry, or 0 when
      // there is none.
      p.radius = Radius("default");
    }
    p.cell = NumberOr(row, "cell", 1, where);
    if (p.cell <= 0) throw std::runtime_error(where + ": cell must be above 0");
    p.outline = NumberOr(row, "outline", 0, where);
    if (row.contains("outlineColor")) p.outlineColor = ParseColor(row["outlineColor"], where + ".outlineColor");
    if (p.emoji.empty() && p.back == Backdrop::None)
      throw std::runtime_error(where + ": neither an emoji nor a backdrop");
    // Must be taken before the push, while the size still equals the new row's position. The name
    // and id maps hold this index and not a pointer.
    p.index = static_cast<int>(pictures_.size());
    byName_[name] = p.index;
    pictures_.push_back(std::move(p));
  }
}

bool PictureTable::LoadFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    Clear();
    Log::Warning("pictures: cannot read {}; every sprite is drawn as its placeholder", path);
    return false;
  }
  try {
    LoadJson(nlohmann::json::parse(in));
  } catch (const std::exception& e) {
    // The parser's own exceptions also derive from std::exception, so bad syntax and bad rows both
    // end here. Rows read before the throw are dropped.
    Clear();
    Log::Error("pictures: {} is broken ({}); every sprite is drawn as its placeholder", path, e.what());
    return false;
  }
  return true;
}

// The pointer is good until the next load or Clear.
const Picture* PictureTable::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : &pictures_[static_cast<size_t>(it->second)];
}

const Picture* PictureTable::Of(SpriteId id) {
  if (id < 0) return nullptr;
  const auto slot = static_cast<size_t>(id);
  // The vector grows to the highest id asked for: a first ask for id 7 makes eight slots, all
  // marked as not asked.
  if (slot >= byId_.size()) byId_.resize(slot + 1, -2);
  int& row = byId_[slot];
  if (row == -2) {
    std::string_view name = SpriteName(id);
    const Picture* p = Find(name);
    // A miss is stored as -1, so the warning and the missing count happen once for an id until
    // Clear.
    row = p ? p->index : -1;
    if (!p) {
      ++missing_;
      Log::Warning("no picture for {}", name);
    }
  }
  return row >= 0 ? &pictures_[static_cast<size_t>(row)] : nullptr;
}

Color PictureTable::PaletteColor(std::string_view name) const {
  Color c{1, 1, 1, 1};
  if (ParseHexColor(name, c)) return c;
  auto it = palette_.find(std::string(name));
  return it == palette_.end() ? Color{1, 1, 1, 1} : it->second;
}

float PictureTable::Radius(std::string_view name) const {
  auto it = radii_.find(std::string(name));
  return it == radii_.end() ? 0.0f : it->second;
}

PoseStyle PictureTable::PoseOf(std::string_view clip) const {
  auto it = poses_.find(utf8::ToLower(clip));
  return it == poses_.end() ? PoseStyle{} : it->second;
}

PictureTable& Pictures() {
  // The table is built on the first call and never destroyed, so it can still be used while other
  // statics are torn down. A failed read is not retried here; the empty table stays.
  static PictureTable* table = [] {
    auto* t = new PictureTable();
    t->LoadFile(Resources::Root() + "/pictures.json");
    return t;
  }();
  return *table;
}

}  // namespace engine::gfx
