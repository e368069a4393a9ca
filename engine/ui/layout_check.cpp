/*
 * Judges a shown UI in two passes: over the draw list for pages, texts and pictures, then down the
 * object tree for buttons. The first pass also notes where each object under the root is first
 * drawn, which the button pass needs to tell what is painted later, so the order of the two
 * matters. Findings from both go through one filter that drops repeats. The line counter that
 * decides whether a label fits can also be called by itself.
 */
#include "engine/ui/layout_check.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/skeleton_graphic.h"
#include "engine/ui/ui_query.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {
namespace {

// A line's height as a share of the font size (the renderer's fonts run 1.15 to 1.2);
// the last line needs only its glyphs' height.
constexpr float kLineSkip = 1.15f;
constexpr float kLastLine = 0.75f;

// Counts an object as under itself. A null on either side gives false.
bool IsUnder(const GameObject* go, const GameObject* top) {
  for (const GameObject* g = go; g; g = g->parent())
    if (g == top) return true;
  return false;
}

// The screen box of a rectangle (turned ones by their corners' bounds).
Rect ScreenBox(const RectTransform& rt) {
  auto c = rt.GetWorldCorners();
  float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
  for (const auto& v : c) {
    x0 = std::min(x0, v.x), y0 = std::min(y0, v.y);
    x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// The overlap must be deeper than `by` on both axes, so boxes that merely touch do not count:
// spans 0-100 and 99.5-200 share 0.5, which a `by` of 1 ignores.
bool Overlap(const Rect& a, const Rect& b, float by) {
  return std::min(a.xMax(), b.xMax()) - std::max(a.xMin(), b.xMin()) > by &&
         std::min(a.yMax(), b.yMax()) - std::max(a.yMin(), b.yMin()) > by;
}

// Starts at the object itself, while Visible starts at its parent. Disabled masks and masks
// without a rectangle do not clip.
bool InsideMasks(const GameObject* go, Vec2 p) {
  for (const GameObject* g = go; g; g = g->parent()) {
    auto* mask = g->GetComponent<RectMask2D>();
    auto* rt = mask && mask->enabled() ? g->GetComponent<RectTransform>() : nullptr;
    if (rt && !rt->ContainsScreenPoint(p)) return false;
  }
  return true;
}

// The part of a box its masks leave drawn.
Rect Visible(const GameObject* go, Rect box) {
  for (const GameObject* g = go->parent(); g; g = g->parent()) {
    auto* mask = g->GetComponent<RectMask2D>();
    auto* rt = mask && mask->enabled() ? g->GetComponent<RectTransform>() : nullptr;
    if (!rt) continue;
    const Rect m = ScreenBox(*rt);
    const float x0 = std::max(box.xMin(), m.xMin()), y0 = std::max(box.yMin(), m.yMin());
    const float x1 = std::min(box.xMax(), m.xMax()), y1 = std::min(box.yMax(), m.yMax());
    // A box wholly outside a mask ends with zero size instead of a negative one: 0-50 against a
    // mask of 80-200 gives x0 = 80, x1 = 50 and width 0.
    box = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  return box;
}

// Whether a word is of a script written without spaces (Thai, CJK, kana, full-width forms).
bool Unspaced(std::string_view word) {
  for (size_t i = 0; i + 2 < word.size(); ++i) {
    const auto b = static_cast<unsigned char>(word[i]);
    // The ranges below all take three bytes in UTF-8, so other lead bytes and continuation bytes
    // are passed over. Bytes E0 B8 81 decode to 0x0E01, which is Thai.
    if ((b & 0xF0) != 0xE0) continue;
    const uint32_t cp = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(word[i + 1]) & 0x3Fu) << 6) |
                        (static_cast<unsigned char>(word[i + 2]) & 0x3Fu);
    if ((cp >= 0x0E00 && cp <= 0x0E7F) || (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xFF00 && cp <= 0xFFEF))
      return true;
  }
  return false;
}

const char* Named(const GameObject* go) { return go ? go->name().c_str() : "?"; }

// Serves one Run, which moves the faults out. It keeps references to the root and the rules, so
// both must outlive it.
class Checker {
 public:
  Checker(const GameObject& root, const LayoutRules& rules) : root_(root), rules_(rules) {}

  std::vector<LayoutFault> Run() {
    CollectDrawList(items_);
    for (size_t i = 0; i < items_.size(); ++i) {
      Graphic* g = items_[i].graphic;
      // Items outside the root are not judged but stay in items_, where they can still cover a
      // button.
      if (!g || !IsUnder(g->gameObject(), &root_)) continue;
      // Keeps the earliest position when an object has several items. It is noted before the alpha
      // test, so a button with an invisible graphic still has its place in the order.
      if (!order_.count(g->gameObject())) order_[g->gameObject()] = i;
      if (g->drawnColor().a <= 0.01f) continue;
      CheckPage(*g);
      if (auto* t = dynamic_cast<Text*>(g)) CheckText(*t);
      else CheckPicture(*g);
    }
    Buttons(&root_);
    return std::move(faults_);
  }

 private:
  void Fault(const GameObject* go, std::string what) {
    std::string path = UiQuery::PathOf(go);
    // The key joins path and message, so one object can have several different faults. The path is
    // copied into the key before it is moved out.
    if (seen_.insert(path + "\n" + what).second) faults_.push_back({std::move(path), std::move(what)});
  }

  void CheckPage(const Graphic& g) {
    if (rules_.pages.empty()) return;
    const GameObject* go = g.gameObject();
    // The selected page and the shared parts are tested before the other pages, so a shared part
    // nested in an unselected page is accepted.
    if (rules_.selectedPage && IsUnder(go, rules_.selectedPage)) return;
    for (const GameObject* s : rules_.shared)
      if (IsUnder(go, s)) return;
    for (const GameObject* p : rules_.pages)
      if (IsUnder(go, p)) {
        Fault(go, fmt::format("of the page {} is drawn while {} is selected", Named(p), Named(rules_.selectedPage)));
        return;
      }
    // Named by the part of the root that holds it.
    while (go->parent() && go->parent() != &root_) go = go->parent();
    // Graphics of one such part get the same path and message here, so Fault reports them once.
    Fault(go, fmt::format("belongs to no page and is drawn over {}", Named(rules_.selectedPage)));
  }

  void CheckText(const Text& t) {
    auto* rt = t.rectTransform();
    if (!rt) return;
    const std::vector<TextRun> runs = t.Runs();
    std::string plain;
    int size = 0;
    bool bold = false;
    // Mixed looks are judged as one: the largest size for the whole text, and bold if any run is
    // bold.
    for (const auto& r : runs) {
      plain += r.text;
      size = std::max(size, r.size);
      bold = bold || r.bold;
    }
    if (plain.find_first_not_of(" \n\t") == std::string::npos) return;
    const Rect box = ScreenBox(*rt);
    const float local = rt->rect().width;
    // Font sizes are in local units and the box in screen pixels. A rectangle 200 wide locally and
    // 300 on screen has scale 1.5, so size 20 is measured at 30 px. A zero local width falls back
    // to 1 to avoid the division.
    const float scale = local > 1e-6f ? box.width / local : 1.0f;
    const int pixels = static_cast<int>(std::lround(static_cast<float>(size) * scale));
    if (pixels < 2) return;
    bool broken = false;
    const int lines = WrappedLineCount(plain, pixels, box.width, t.font, bold, broken);
    if (broken) {
      Fault(t.gameObject(), fmt::format("\"{}\" breaks inside a word at {} px in {:.0f} px", plain, pixels, box.width));
      return;
    }
    // Three lines at 20 px need (2 x 1.15 + 0.75) x 20 = 61 px, so a 62 px box holds them and a 55
    // px one cuts them. One pixel over is tolerated.
    const float needed = (static_cast<float>(lines - 1) * kLineSkip + kLastLine) * static_cast<float>(pixels);
    if (needed > box.height + 1)
      Fault(t.gameObject(),
            fmt::format("\"{}\" is cut: {} line(s) at {} px in {:.0f} x {:.0f} px", plain, lines, pixels, box.width, box.height));
  }

  void CheckPicture(const Graphic& g) {
    if (!rules_.pictureFault) return;
    std::string name;
    if (auto* s = dynamic_cast<const SkeletonGraphic*>(&g)) name = s->PictureName();
    else if (auto* img = dynamic_cast<const Image*>(&g)) name = img->sprite();
    // Graphics of other kinds, and images without a sprite, have no name to look up.
    if (name.empty()) return;
    if (std::string why = rules_.pictureFault(name); !why.empty()) Fault(g.gameObject(), why);
  }

  void Buttons(const GameObject* go) {
    // An inactive object ends the walk for its whole branch. Every interactable Selectable counts
    // as a button here, input fields and dropdowns included.
    if (!go->activeInHierarchy()) return;
    if (auto* s = go->GetComponent<Selectable>(); s && s->isActiveAndEnabled() && s->IsInteractable())
      CheckButton(*go);
    for (int i = 0; i < go->childCount(); ++i) Buttons(go->child(i));
  }

  // The first drawn graphic at or below the button: what covers it is drawn after that.
  size_t FirstDrawn(const GameObject& go) const {
    // The list's size stands for "nothing drawn"; the caller's loop then starts past the end and
    // does not run.
    size_t first = items_.size();
    std::vector<const GameObject*> todo{&go};
    while (!todo.empty()) {
      const GameObject* g = todo.back();
      todo.pop_back();
      if (auto it = order_.find(g); it != order_.end()) first = std::min(first, it->second);
      for (int i = 0; i < g->childCount(); ++i) todo.push_back(g->child(i));
    }
    return first;
  }

  void CheckButton(const GameObject& go) {
    // The screen and bar tests go on after a fault, so one button can report several; the tap and
    // cover tests stop at the first.
    auto* rt = go.GetComponent<RectTransform>();
    if (!rt) return;
    const Rect box = ScreenBox(*rt);
    if (box.width < 1 || box.height < 1) return;
    const Vec2 c = box.center();
    // Scrolled out of its list: neither drawn nor reachable there. Half scrolled out,
    // what shows is what counts.
    if (!InsideMasks(&go, c)) return;
    const Rect shown = Visible(&go, box);
    const float slack = 1;
    if (shown.xMin() < -slack || shown.yMin() < -slack || shown.xMax() > rules_.screen.x + slack ||
        shown.yMax() > rules_.screen.y + slack)
      Fault(&go, fmt::format("lies partly outside the {:.0f} x {:.0f} screen ({:.0f}, {:.0f} - {:.0f}, {:.0f})",
                             rules_.screen.x, rules_.screen.y, shown.xMin(), shown.yMin(), shown.xMax(),
                             shown.yMax()));
    for (const GameObject* bar : rules_.bars) {
      // A bar's own buttons lie within it by design, and a hidden bar covers nothing.
      if (!bar || !bar->activeInHierarchy() || IsUnder(&go, bar)) continue;
      auto* brt = bar->GetComponent<RectTransform>();
      if (!brt) continue;
      if (const Rect b = ScreenBox(*brt); Overlap(shown, b, slack))
        Fault(&go, fmt::format("lies under {} (its bottom at {:.0f} px, the bar's top at {:.0f} px)", Named(bar),
                               shown.yMin(), b.yMax()));
    }
    // A backdrop that takes the taps beside a panel lies under that panel by its nature.
    if (box.width >= rules_.screen.x * 0.9f && box.height >= rules_.screen.y * 0.9f) return;
    // A hit on a child counts as the button's own, since the label or icon on it may be what the
    // ray meets.
    Graphic* hit = EventSystem::Raycast(c);
    if (!hit || !IsUnder(hit->gameObject(), &go)) {
      Fault(&go, fmt::format("a tap at its centre lands on {}", hit ? UiQuery::PathOf(hit->gameObject()) : "nothing"));
      return;
    }
    // A picture drawn over it that lets the taps through still hides it.
    for (size_t i = FirstDrawn(go) + 1; i < items_.size(); ++i) {
      Graphic* g = items_[i].graphic;
      const GameObject* over = g ? g->gameObject() : nullptr;
      // The button's own parts, its ancestors and texts do not count as covers.
      if (!over || IsUnder(over, &go) || IsUnder(&go, over) || dynamic_cast<Text*>(g)) continue;
      const auto* img = dynamic_cast<Image*>(g);
      const bool picture = dynamic_cast<SkeletonGraphic*>(g) || (img && !img->sprite().empty());
      // Plain images without a sprite are ignored, and so is anything fainter than 0.3 alpha,
      // through which the button still shows.
      if (!picture || g->drawnColor().a < 0.3f) continue;
      auto* ort = g->rectTransform();
      // Only the centre is tested, and a cover that its masks clip away at that point hides
      // nothing.
      if (!ort || !ort->ContainsScreenPoint(c) || !InsideMasks(over, c)) continue;
      Fault(&go, fmt::format("is drawn over by {}", UiQuery::PathOf(over)));
      return;
    }
  }

  const GameObject& root_;
  const LayoutRules& rules_;
  std::vector<DrawItem> items_;
  // The first index in items_ for each object under the root; Run fills it before Buttons reads
  // it.
  std::unordered_map<const GameObject*, size_t> order_;
  std::vector<LayoutFault> faults_;
  std::set<std::string> seen_;
};

}  // namespace

int WrappedLineCount(std::string_view text, int pixels, float width, const std::string& font, bool bold,
                     bool& brokenWord) {
  // Cleared first, so the caller's old value cannot leak into the result.
  brokenWord = false;
  auto measure = [&](std::string_view s) {
    TextRun r;
    r.text = std::string(s);
    r.size = pixels;
    r.bold = bold;
    return TextWidth(r, font);
  };
  int lines = 0;
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    const std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    // Each paragraph counts as a line even when empty: "a\n\nb" has three and an empty text one.
    ++lines;
    // Below one pixel there is no wrapping, which also keeps the division by the width further
    // down from meeting zero.
    if (width >= 1) {
      // Greedy, between words, as the renderer wraps.
      size_t lineStart = std::string_view::npos;
      size_t i = 0;
      while (i < para.size()) {
        while (i < para.size() && para[i] == ' ') ++i;
        // Trailing spaces do not open a new line.
        if (i >= para.size()) break;
        size_t j = i;
        while (j < para.size() && para[j] != ' ') ++j;
        if (const float wide = measure(para.substr(i, j - i)); wide > width + 0.5f) {
          // Thai, Chinese and Japanese run without spaces: their lines break anywhere.
          if (!Unspaced(para.substr(i, j - i))) brokenWord = true;
          // A word 250 px wide in 100 px takes ceil(2.5) = 3 lines. If it opens the paragraph, its
          // first line is already counted, so 2 are added; after other words all 3 are.
          lines += static_cast<int>(std::ceil(wide / width)) - (lineStart == std::string_view::npos ? 1 : 0);
          lineStart = i;
          i = j;
          continue;
        }
        if (lineStart == std::string_view::npos) {
          lineStart = i;
        } else if (measure(para.substr(lineStart, j - lineStart)) > width + 0.5f) {
          // The stretch from the line's start to this word's end is too wide, so the word opens a
          // new line. At 10 px a character and width 100, "aaaa bbbb" takes 90 and fits, while
          // adding " cccc" makes 140 and wraps.
          ++lines;
          lineStart = i;
        }
        i = j;
      }
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

std::vector<LayoutFault> CheckLayout(const GameObject& root, const LayoutRules& rules) {
  return Checker(root, rules).Run();
}

}  // namespace engine::ui
