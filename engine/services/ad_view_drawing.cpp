/*
 * Draws placeholder boxes for the banner and MREC views of the simulated ad network. DrawAdViews,
 * once registered as a producer, asks the current client for its views, converts dp to frame
 * pixels and places a labelled box for each visible one. With another kind of client, or while a
 * screen width is not known, it draws nothing.
 */
#include "engine/services/ad_view_drawing.h"

#include <algorithm>

#include "engine/gfx/draw_list.h"
#include "engine/services/device.h"
#include "engine/services/simulated_ad_network.h"
#include "engine/ui/screen.h"

namespace engine {
namespace {

void DrawAdViews(gfx::DrawList& list) {
  auto sim = std::dynamic_pointer_cast<SimulatedAdNetwork>(AdMediationClient::Get());
  if (!sim) return;
  const float deviceW = static_cast<float>(Device::screenWidth());
  if (deviceW <= 0 || Screen::width() <= 0) return;
  // Device pixels to the pixels the frame is drawn in.
  const float k = static_cast<float>(Screen::width()) / deviceW;
  const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
  // At 160 dpi a dp is one device pixel. With 320 dpi and a device 1080 wide drawn into a frame
  // 540 wide, k is 0.5 and a dp is 1 frame pixel, so a banner measures 320 by 50.
  const float pxPerDp = Device::dpi() / 160.0f * k;
  sim->ForEachView([&](AdFormat format, const SimulatedViewState& v) {
    if (!v.visible || (format != AdFormat::Banner && format != AdFormat::MRec)) return;
    const bool banner = format == AdFormat::Banner;
    const Vec2 size{std::min(W, (banner ? 320.0f : 300.0f) * pxPerDp), (banner ? 50.0f : 250.0f) * pxPerDp};
    float cx = W * 0.5f, cy = 0;
    if (v.customPosition) {
      // xDp and yDp give the top-left corner, measured from the top of the screen, while the
      // frame's y grows upward; half the size leads from the corner to the centre.
      cx = v.xDp * pxPerDp + size.x * 0.5f;
      cy = H - v.yDp * pxPerDp - size.y * 0.5f;
    } else {
      switch (v.position) {
        case AdViewPosition::TopLeft: case AdViewPosition::TopCenter: case AdViewPosition::TopRight:
          cy = H - size.y * 0.5f;
          break;
        case AdViewPosition::Centered: case AdViewPosition::CenterLeft: case AdViewPosition::CenterRight:
          cy = H * 0.5f;
          break;
        default: cy = size.y * 0.5f;
      }
      if (v.position == AdViewPosition::TopLeft || v.position == AdViewPosition::CenterLeft ||
          v.position == AdViewPosition::BottomLeft)
        cx = size.x * 0.5f;
      if (v.position == AdViewPosition::TopRight || v.position == AdViewPosition::CenterRight ||
          v.position == AdViewPosition::BottomRight)
        cx = W - size.x * 0.5f;
    }
    const gfx::SortKey key{1, 0};  // above every canvas
    list.Rect(gfx::Space::Screen, {cx, cy}, size, {0.78f, 0.8f, 0.84f, 1}, key);
    list.RectOutline(gfx::Space::Screen, {cx, cy}, size, {0.3f, 0.3f, 0.35f, 1}, key, 2);
    gfx::TextStyle style;
    style.size = std::min(size.y * 0.4f, 28.0f);
    style.color = {0.2f, 0.2f, 0.25f, 1};
    list.Text(gfx::Space::Screen, banner ? "Ad banner" : "Ad MREC", {cx, cy}, size, style, key);
  });
}

}  // namespace

int RegisterAdViewProducer() {
  static const int id = gfx::RegisterProducer(DrawAdViews);  // once, however often a run boots
  return id;
}

}  // namespace engine
