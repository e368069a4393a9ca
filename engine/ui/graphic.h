#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine::ui {

class RectTransform;

// Anything drawn in a canvas: a colour (with alpha), a tint set by its button's state,
// and whether the pointer can hit it.
class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  void setAlpha(float a) { color_.a = a; }
  // Set by a selectable's colour transition; multiplies the colour when drawn.
  Color tint() const { return tint_; }
  void setTint(Color c) { tint_ = c; }
  bool raycastTarget = true;

  // Colour x tint x the alpha of every canvas group above.
  Color drawnColor() const;
  RectTransform* rectTransform() const;

 private:
  Color color_{1, 1, 1, 1};
  Color tint_{1, 1, 1, 1};
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// A picture by sprite name.
class Image : public Graphic {
 public:
  const std::string& sprite() const { return sprite_; }
  void setSprite(std::string name) { sprite_ = std::move(name); }
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float f) { fillAmount_ = Clamp01(f); }
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

 private:
  std::string sprite_;
  float fillAmount_ = 1;
};

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};

// One stretch of text with one look, after the rich-text tags are applied.
struct TextRun {
  std::string text;
  int size = 0;
  Color color;
  bool bold = false;
  bool italic = false;
};

// A text label (UTF-8). With rich text on, <size=N>, <color=#RRGGBB[AA]> or a colour
// name, <b> and <i> change the look of what they enclose; other tags show as written.
class Text : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void setText(std::string t) { text_ = std::move(t); }
  int fontSize() const { return fontSize_; }
  void setFontSize(int s) { fontSize_ = s < 0 ? 0 : s; }
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool supportRichText = true;
  std::string font;  // empty: the current language's font

  // What the label shows, tags removed.
  std::string PlainText() const;
  std::vector<TextRun> Runs() const;
  // The size the text wants (measured by the installed measurer, else estimated).
  float preferredWidth() const;
  float preferredHeight() const;

 private:
  std::string text_;
  int fontSize_ = 14;
};

// Parses rich-text tags the way a label shows them.
std::vector<TextRun> ParseRichText(const std::string& text, int baseSize, Color baseColor, bool rich = true);
// Number of Unicode code points in a UTF-8 string.
int CodePointCount(const std::string& utf8);

// Measures a run's width in pixels; the window installs one backed by its fonts.
using TextMeasurer = std::function<float(const TextRun&, const std::string& font)>;
void SetTextMeasurer(TextMeasurer measurer);
// A run's width in pixels by the installed measurer (one line).
float TextWidth(const TextRun& run, const std::string& font);

// Clips the pointer (and drawing) of everything below it to its rectangle.
class RectMask2D : public Component {};

// While enabled, draws its object and everything below it in greys: the look of a
// locked thing. One with `grey` off further down brings the colours back there (the
// padlock on a greyed card).
class Greyscale : public Component {
 public:
  bool grey = true;
};

}  // namespace engine::ui
