/*
 * Keeps a full-width strip matched to the banner's edge and height, on a canvas of its own. Show
 * and Hide record the wanted state in fields and post Apply, which reads those fields when it
 * runs, calls Layout if the geometry changed and switches the object on or off. Create sets the
 * canvas and image before waking the component, because Awake writes the configured order and
 * colour into them.
 */
#include "sdk/ads/BannerBackground.h"

#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/services/device.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/config/DataSdkManager.h"
#include "sdk/config/MainThreadExecutor.h"

BannerBackground* BannerBackground::Create(engine::GameObject* parent) {
  BannerBackground* cover = nullptr;
  engine::GameObject* root = nullptr;
  {
    engine::BuildScope scope;  // wakes once its fields are set
    engine::ui::Canvas* canvas = engine::ui::CreateCanvas("BannerCover", parent);
    root = canvas->gameObject();
    // Laid out in screen pixels, as the banner is.
    root->GetComponent<engine::ui::CanvasScaler>()->uiScaleMode = engine::ui::ScaleMode::ConstantPixelSize;
    cover = root->AddComponent<BannerBackground>();
    cover->_canvasUI = canvas;
    cover->_bannerBackground = engine::ui::CreateImage("Background", root, {0, 0});
    cover->_bannerBackground->raycastTarget = false;
  }
  // Inside an enclosing build scope the root is not woken here, so Awake may not have run yet when
  // Create returns.
  if (!engine::BuildScope::Active()) engine::BuildScope::Wake(root);
  return cover;
}

void BannerBackground::Awake() {
  canvasOrder_ = DataSdkManager::IaaSettings::BannerCoverCanvasOrder();
  color_ = DataSdkManager::IaaSettings::BannerCoverColor();
  if (_canvasUI) _canvasUI->sortingOrder = canvasOrder_;
  if (_bannerBackground) _bannerBackground->setColor({color_.r, color_.g, color_.b, color_.a});
  _isShowing = false;
  // Starting from None makes the first Show with a real size differ from the current layout and so
  // reach Layout.
  _curAdBannerSize = AdUnitSize::None;
  _curAdPosition = AdUnitPosition::Bottom;
  gameObject()->SetActive(false);
}

void BannerBackground::Show(AdUnitSize adBannerSize, AdUnitPosition adPosition) {
  if (!DataSdkManager::IaaSettings::IsBannerCoverEnable() || DataSdkManager::IsRemoveBanner()) {
    Hide();
    return;
  }
  _isShowing = true;
  // Stays set if a Hide arrives before Apply runs, so the pending size and position are used by
  // the next Show, even the one without arguments.
  layoutWanted_ = true;
  wantedSize_ = adBannerSize;
  wantedPosition_ = adPosition;
  MainThreadExecutor::Execute(*this, [this] { Apply(); });
}

void BannerBackground::Show() {
  if (!DataSdkManager::IaaSettings::IsBannerCoverEnable() || DataSdkManager::IsRemoveBanner()) {
    Hide();
    return;
  }
  _isShowing = true;
  MainThreadExecutor::Execute(*this, [this] { Apply(); });
}

void BannerBackground::Hide() {
  // Without a preceding Show there is nothing to undo, so repeated hides post no work.
  if (!_isShowing) return;
  _isShowing = false;
  MainThreadExecutor::Execute(*this, [this] { Apply(); });
}

void BannerBackground::Apply() {
  if (!_isShowing) {
    gameObject()->SetActive(false);
    return;
  }
  if (layoutWanted_) {
    layoutWanted_ = false;
    if (wantedSize_ != _curAdBannerSize || wantedPosition_ != _curAdPosition) Layout(wantedSize_, wantedPosition_);
  }
  gameObject()->SetActive(true);
}

void BannerBackground::Layout(AdUnitSize size, AdUnitPosition position) {
  const float W = static_cast<float>(engine::Device::screenWidth());
  const float H = static_cast<float>(engine::Device::screenHeight());
  _rectBackground.width = W;
  _rectBackground.height = AdsManager::GetBannerHeightInPx(size, position, false);
  const bool top = position == AdUnitPosition::Top || position == AdUnitPosition::TopLeft ||
                   position == AdUnitPosition::TopRight;
  _rectBackground.pivotX = 0;
  // The pivot sits on the screen edge the strip touches, so its height grows inwards. On a 2400
  // pixel high screen with a 150 pixel banner, Top gives pivot 1 and y 2400, covering 2250 to
  // 2400; Bottom gives 0 and 0, covering 0 to 150. Centre positions count as bottom.
  _rectBackground.pivotY = top ? 1.0f : 0.0f;
  _rectBackground.x = 0;
  _rectBackground.y = top ? H : 0.0f;
  if (auto* rt = _bannerBackground ? _bannerBackground->rectTransform() : nullptr) {
    // Both anchors in the bottom-left corner make the size delta the absolute size and the
    // position an offset from that corner.
    rt->setAnchors({0, 0}, {0, 0});
    rt->setPivot({_rectBackground.pivotX, _rectBackground.pivotY});
    rt->setSizeDelta({_rectBackground.width, _rectBackground.height});
    rt->setAnchoredPosition({_rectBackground.x, _rectBackground.y});
  }
  _curAdBannerSize = size;
  _curAdPosition = position;
  ++layoutCount_;
}
