#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/gfx/draw_list.h"

namespace engine::gfx {

// What a sprite name looks like: a colour-font picture (an emoji sequence) over an
// optional backdrop shape, all read from one designer table, so screens added later
// bring their pictures as rows of the same table.
enum class Backdrop : uint8_t {
  None,
  Rect,     // a plain rectangle
  Round,    // a rectangle with rounded corners (radius from the look's radii)
  Circle,   // an ellipse in the box
  Checker,  // floor tiles: alternate cells a shade lighter, a dark rim
  Bevel,    // walls: a light top edge, a dark bottom edge
};

struct Picture {
  std::string name;
  std::string emoji;  // UTF-8; empty: the backdrop alone
  float size = 1;     // share of the box the emoji's longer side fills
  Vec2 offset{};      // of the emoji from the box's centre, in shares of the box
  Color tint{1, 1, 1, 1};
  bool flip = false;  // mirrored left to right (before the command's own mirror)
  float turn = 0;     // degrees, counter-clockwise
  Backdrop back = Backdrop::None;
  Color backColor{1, 1, 1, 1};
  float radius = 0;    // Round: share of the box's shorter side
  float cell = 1;      // Checker: a tile's side, in the command's units
  float outline = 0;   // backdrop outline in pixels (0: none)
  Color outlineColor{0, 0, 0, 0.5f};
  int index = -1;      // row in the table
};

// How a skeleton's clip moves its picture.
enum class PoseKind : uint8_t { Still, Bob, Tilt, Squash, Shake, Lie, Fade, Pop };
struct PoseStyle {
  PoseKind kind = PoseKind::Still;
  float amount = 0;  // bob: share of the height; tilt, lie: degrees; squash, pop: share; shake: share of the width
  float speed = 1;   // cycles a second (bob, tilt, shake)
};

// A pose at one moment: what it does to the picture's box.
struct PoseOffset {
  Vec2 offset{};       // shares of the box
  Vec2 scale{1, 1};
  float rotation = 0;  // degrees
  float alpha = 1;
};

// The moment of a clip: its style, the time in it, its length and the time of its first
// event (the attack's hit), which a squash peaks on.
PoseOffset EvaluatePose(const PoseStyle& style, float time, float duration, float eventTime);

class PictureTable {
 public:
  // Reads the table; false (logged) when the file is missing or broken, and the table is
  // then empty, so every sprite falls back to its placeholder.
  bool LoadFile(const std::string& path);
  // Throws std::runtime_error with the entry and field on a bad row.
  void LoadJson(const nlohmann::json& doc);
  void Clear();

  const Picture* Find(std::string_view name) const;
  // By interned id: the name is looked up on the first ask only. Null for a name
  // without a row, logged once as "no picture for NAME".
  const Picture* Of(SpriteId id);
  // A named colour of the look's palette (or "#rrggbb[aa]"); white when unknown.
  Color PaletteColor(std::string_view name) const;
  // A named corner radius (share of the shorter side); 0 when unknown.
  float Radius(std::string_view name) const;
  // The pose of a clip by name, case-insensitive; Still for a clip without one.
  PoseStyle PoseOf(std::string_view clip) const;

  const std::vector<Picture>& pictures() const { return pictures_; }
  bool empty() const { return pictures_.empty(); }
  int missingCount() const { return missing_; }

 private:
  Color ParseColor(const nlohmann::json& v, const std::string& where) const;

  std::vector<Picture> pictures_;
  std::unordered_map<std::string, int> byName_;
  std::unordered_map<std::string, Color> palette_;
  std::unordered_map<std::string, float> radii_;
  std::unordered_map<std::string, PoseStyle> poses_;
  // Per sprite id: -2 not asked yet, -1 no row, else the row.
  std::vector<int> byId_;
  int missing_ = 0;
};

// The game's table: the assets folder's "pictures.json", read on first use.
PictureTable& Pictures();

}  // namespace engine::gfx
