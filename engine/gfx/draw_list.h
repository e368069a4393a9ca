#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine::gfx {

// Where a command's coordinates live. World: units through the frame's orthographic
// camera. Screen: pixels from the bottom-left corner, y up (the UI's and the input's
// screen space). Screen commands draw above every world command.
enum class Space : uint8_t { World, Screen };

enum class Kind : uint8_t { Rect, Circle, Line, Text, Sprite };
enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Middle, Bottom };
// Part of a rect or sprite that shows: from the left, from the bottom, or clockwise
// from the top (cool-downs).
enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial };

// Draw order: lower layer first, then lower order, then submission order.
struct SortKey {
  int layer = 0;
  int order = 0;
};

// The orthographic camera a frame's world commands are seen through.
struct CameraView {
  Vec2 center{};
  float orthographicSize = 5;  // half the visible height, in units
  float aspect = 0;            // width / height; 0: the target's own
};

// A screen-space rectangle (bottom-left origin, y up).
struct ClipRect {
  float x = 0, y = 0, width = 0, height = 0;
};

// A sprite name known to the renderer by number, so a frame looks nothing up by name.
using SpriteId = int32_t;
constexpr SpriteId kNoSprite = -1;
SpriteId InternSprite(std::string_view name);
// Empty for an unknown id.
std::string_view SpriteName(SpriteId id);

// A font file by number; the default font chain when none is given.
using FontId = int32_t;
constexpr FontId kDefaultFont = -1;
FontId InternFont(std::string_view path);
std::string_view FontPath(FontId id);

struct TextStyle {
  float size = 16;  // line height: pixels on screen, units in the world
  Color color{1, 1, 1, 1};
  HAlign hAlign = HAlign::Center;
  VAlign vAlign = VAlign::Middle;
  bool bold = false;
  bool italic = false;
  FontId font = kDefaultFont;  // tried first; the default chain fills in missing glyphs
};

struct DrawCmd {
  Kind kind = Kind::Rect;
  Space space = Space::World;
  bool filled = true;  // rect and circle
  HAlign hAlign = HAlign::Center;
  VAlign vAlign = VAlign::Middle;
  FillMethod fill = FillMethod::None;
  bool clipped = false;
  bool bold = false;
  bool italic = false;
  bool debugOnly = false;  // drawn only while the developer's overlay is on
  bool greyed = false;     // drawn in greys (a locked thing)
  int layer = 0;
  int order = 0;
  Vec2 center{};  // rect, sprite, circle, text box
  Vec2 size{};    // rect, sprite (a negative width mirrors), text box (0: unbounded)
  Vec2 to{};      // line end; the line starts at `center`
  float radius = 0;
  float rotation = 0;   // degrees, counter-clockwise, about the centre
  float thickness = 1;  // outlines and lines, in pixels
  float fontSize = 0;
  float fillAmount = 1;
  Color color{1, 1, 1, 1};
  ClipRect clip{};
  SpriteId sprite = kNoSprite;
  FontId font = kDefaultFont;
  uint32_t textOffset = 0;  // into the list's text store
  uint32_t textLength = 0;
};

// One frame's drawing, filled by the producers and read by the renderer (and tests).
// The returned command references stay valid until the next command is added.
class DrawList {
 public:
  // Empties the list (the camera back to the default) and keeps its storage.
  void Clear();

  void SetCamera(const CameraView& view) { camera_ = view; }
  const CameraView& camera() const { return camera_; }

  DrawCmd& Rect(Space space, Vec2 center, Vec2 size, Color color, SortKey key, float rotation = 0);
  DrawCmd& RectOutline(Space space, Vec2 center, Vec2 size, Color color, SortKey key, float thickness = 1,
                       float rotation = 0);
  DrawCmd& Circle(Space space, Vec2 center, float radius, Color color, SortKey key, bool filled = true);
  DrawCmd& Line(Space space, Vec2 from, Vec2 to, Color color, SortKey key, float thickness = 1);
  DrawCmd& Text(Space space, std::string_view text, Vec2 center, Vec2 box, const TextStyle& style, SortKey key);
  DrawCmd& Sprite(Space space, SpriteId sprite, Vec2 center, Vec2 size, Color tint, SortKey key,
                  float rotation = 0);
  DrawCmd& Sprite(Space space, std::string_view sprite, Vec2 center, Vec2 size, Color tint, SortKey key,
                  float rotation = 0);

  // Commands added until the matching PopClip are clipped to this rectangle (inside any
  // clip already pushed).
  void PushClip(const ClipRect& rect);
  void PopClip();

  // In submission order.
  const std::vector<DrawCmd>& commands() const { return cmds_; }
  size_t size() const { return cmds_.size(); }
  bool empty() const { return cmds_.empty(); }
  // Indices into commands(), in drawing order (world before screen, then the sort key,
  // then submission order).
  const std::vector<uint32_t>& Sorted() const;
  std::string_view TextOf(const DrawCmd& cmd) const {
    return std::string_view(text_).substr(cmd.textOffset, cmd.textLength);
  }

 private:
  DrawCmd& Add(Kind kind, Space space, SortKey key);

  std::vector<DrawCmd> cmds_;
  std::string text_;
  std::vector<ClipRect> clips_;
  CameraView camera_{};
  mutable std::vector<uint32_t> sorted_;
  mutable std::vector<std::pair<uint64_t, uint32_t>> keys_;
  mutable bool sortedValid_ = false;
};

// Fills the draw list of a frame. Registered producers run in registration order.
using Producer = std::function<void(DrawList&)>;
// Returns an id for UnregisterProducer.
int RegisterProducer(Producer producer);
void UnregisterProducer(int id);
int ProducerCount();

// Clears the frame's list, lets every producer fill it and returns it. The window calls
// this once per frame after the engine's frame; headless tests call it to look at what
// would be drawn.
DrawList& CollectFrame();
// The list of the last CollectFrame.
DrawList& CurrentFrame();

// A stable, distinct, readable colour for a name (placeholders).
Color ColorFromName(std::string_view name);
Color WithAlpha(Color c, float alpha);
Color Multiply(Color a, Color b);
// The colour in greys of its own brightness, a little dimmed: the look of a locked thing.
Color Greyed(Color c);

}  // namespace engine::gfx
