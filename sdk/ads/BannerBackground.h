#pragma once
#include "engine/core/object.h"
#include "sdk/ads/AdTypes.h"
#include "sdk/config/SdkSettings.h"

namespace engine::ui {
class Canvas;
class Image;
}  // namespace engine::ui

// The opaque strip drawn under the banner across the screen width. Headless: the
// layout is kept as numbers. The wanted state is taken at once, and the posted work
// applies the latest one, so a hide in the same frame as a show wins.
class BannerBackground : public engine::Component {
 public:
  struct Rect {
    float width = 0, height = 0;  // pixels
    float pivotX = 0, pivotY = 0;
    float x = 0, y = 0;
  };

  // The cover on its own canvas with its strip, under `parent`.
  static BannerBackground* Create(engine::GameObject* parent);

  void Awake() override;
  void Show(AdUnitSize adBannerSize, AdUnitPosition adPosition);
  // Shows again with the last layout (after the return-to-app ad).
  void Show();
  void Hide();

  bool IsShowing() const { return _isShowing; }
  const Rect& rect() const { return _rectBackground; }
  int canvasOrder() const { return canvasOrder_; }
  SdkColor color() const { return color_; }
  int layoutCount() const { return layoutCount_; }

  engine::ui::Canvas* _canvasUI = nullptr;
  engine::ui::Image* _bannerBackground = nullptr;
  AdUnitSize _curAdBannerSize = AdUnitSize::None;
  AdUnitPosition _curAdPosition = AdUnitPosition::Bottom;

 private:
  void Apply();
  void Layout(AdUnitSize size, AdUnitPosition position);

  bool _isShowing = false;
  bool layoutWanted_ = false;
  AdUnitSize wantedSize_ = AdUnitSize::None;
  AdUnitPosition wantedPosition_ = AdUnitPosition::Bottom;
  Rect _rectBackground;
  int canvasOrder_ = 499;
  SdkColor color_;
  int layoutCount_ = 0;
};
