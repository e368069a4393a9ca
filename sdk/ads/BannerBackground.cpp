#include "sdk/ads/BannerBackground.h"

#include "engine/services/device.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/config/DataSdkManager.h"
#include "sdk/config/MainThreadExecutor.h"

void BannerBackground::Awake() {
  canvasOrder_ = DataSdkManager::IaaSettings::BannerCoverCanvasOrder();
  color_ = DataSdkManager::IaaSettings::BannerCoverColor();
  _isShowing = false;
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
  _rectBackground.pivotY = top ? 1.0f : 0.0f;
  _rectBackground.x = 0;
  _rectBackground.y = top ? H : 0.0f;
  _curAdBannerSize = size;
  _curAdPosition = position;
  ++layoutCount_;
}
