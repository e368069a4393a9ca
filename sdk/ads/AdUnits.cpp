/*
 * Implements the state that full-screen, banner and native units have in common: load time-outs,
 * load durations, notification data, resets and banner placement. The three families share no base
 * class, so the time rules sit in two free functions that each family calls with its own fields. A
 * manager stamps RequestTime when a load starts, and the functions measure from that stamp on the
 * ad clock. Banners also remember their current view options and whether the latest update changed
 * them.
 */
#include "sdk/ads/AdUnits.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/services/device.h"
#include "sdk/config/DataSdkManager.h"
#include "sdk/config/ScreenUtils.h"
#include "sdk/ads/AdClock.h"

namespace {
using ad_clock::kUnset;
using ad_clock::Now;

// Changes the caller's status through the reference, so asking is also what ends an overdue load.
// The limit itself still counts as loading: with a request at 10 s and a limit of 60 s, the load
// is pending at 70 s and given up just after. Any status other than Loading is left alone.
bool TimedOut(AdStatus& status, float requestTime, float timeOut) {
  if (status != AdStatus::Loading || !(Now() - requestTime > timeOut)) return false;
  status = AdStatus::NotLoaded;
  return true;
}

// Prefers the time measured since the request and falls back to the network's own figure when no
// request time is set or the difference is not positive.
float LoadedDuration(float requestTime, float timeLoadAdNetwork) {
  if (requestTime == kUnset) return timeLoadAdNetwork;
  float elapsed = Now() - requestTime;
  return elapsed > 0 ? elapsed : timeLoadAdNetwork;
}
}  // namespace

// ---- full-screen units

AbstractFullScreenAd::AbstractFullScreenAd(AdUnitConfig config)
    : Config(std::move(config)), RequestTime(kUnset), ExpiredTime(kUnset), ShowingTime(kUnset) {}

bool AbstractFullScreenAd::UpdateStatusLoading() { return TimedOut(Status, RequestTime, TimeOutLoadSec()); }

AdData AbstractFullScreenAd::GetAdData() const { return {Placement, Config.AdUnitIdAndroid, Config.Type, AdSourceName}; }

float AbstractFullScreenAd::GetLoadedDuration(float timeLoadAdNetwork) const {
  return LoadedDuration(RequestTime, timeLoadAdNetwork);
}

// Stores a moment and not a duration: an interstitial loaded at 100 s gets 100 + 3600 = 3700.
void AbstractFullScreenAd::SetExpiredTime() { ExpiredTime = Now() + TimeExpiredSec(); }

// Drops the show callback without calling it, so a caller still waiting must be answered before
// the reset. The placement, the retry count and the flags of the show in progress are not touched.
// DestroyAd runs last, when the fields already read as not loaded.
void AbstractFullScreenAd::Reset() {
  Status = AdStatus::NotLoaded;
  RequestTime = ExpiredTime = ShowingTime = kUnset;
  OnAdShowDone = nullptr;
  DestroyAd();
}

AbstractRewarded::AbstractRewarded(AdUnitConfig config) : AbstractFullScreenAd(std::move(config)) {
  IsCanClaimReward = false;
  AdSourceName.clear();
}

// The base reset calls DestroyAd, so the reward fields are cleared after it and end up empty
// whatever DestroyAd does to them.
void AbstractRewarded::Reset() {
  AbstractFullScreenAd::Reset();
  IsCanClaimReward = false;
  ShowImpressionId.clear();
  AdSourceName.clear();
}

// ---- banners and MRECs

AbstractBanner::AbstractBanner(AdUnitConfig config) : Config(std::move(config)), RequestTime(kUnset) {
  // Assigned directly instead of through UpdateAdView, so IsNewAdViewRequired keeps its initial
  // true for the first view.
  CurrentAdViewOptions = AdViewOptionsDefault();
}

bool AbstractBanner::UpdateStatusLoading() { return TimedOut(LoadStatus, RequestTime, TimeOutLoadSec()); }

AdData AbstractBanner::GetAdData() const { return {Placement, Config.AdUnitIdAndroid, Config.Type, AdSourceName}; }

float AbstractBanner::GetLoadedDuration(float timeLoadAdNetwork) const {
  return LoadedDuration(RequestTime, timeLoadAdNetwork);
}

AdViewOptions AbstractBanner::AdViewOptionsDefault() const {
  return {Config.Position, Config.X, Config.Y, Config.IsCollapsible};
}

// The flag speaks of the latest call alone: repeating the current options sets it to false, and
// any difference sets it to true and stores the new options.
void AbstractBanner::UpdateAdView(const AdViewOptions& options) {
  if (options.Equals(CurrentAdViewOptions)) {
    IsNewAdViewRequired = false;
    return;
  }
  IsNewAdViewRequired = true;
  CurrentAdViewOptions = options;
}

void AbstractBanner::ResetAdView() { UpdateAdView(AdViewOptionsDefault()); }

// Works in pixels throughout: base corner from Position, plus the offsets, then a clamp to the
// safe area. On a 1080 x 1920 screen at 3 pixels per dp the MREC is 900 x 750, so Bottom gives x =
// (1080 - 900) / 2 = 90 and y = 1920 - 750 = 1170.
std::pair<float, float> AbstractBanner::GetMRecCustomPosition() const {
  const float w = static_cast<float>(ScreenUtils::ConvertDpToPixel(AdSizeConst::MediumRectangle.first));
  const float h = static_cast<float>(ScreenUtils::ConvertDpToPixel(AdSizeConst::MediumRectangle.second));
  const float W = static_cast<float>(engine::Device::screenWidth());
  const float H = static_cast<float>(engine::Device::screenHeight());
  const float ox = static_cast<float>(ScreenUtils::ConvertDpToPixel(CurrentAdViewOptions.X));
  const float oy = static_cast<float>(ScreenUtils::ConvertDpToPixel(CurrentAdViewOptions.Y));
  float bx = 0, by = 0;
  switch (CurrentAdViewOptions.Position) {
    case AdUnitPosition::Top: bx = (W - w) / 2; break;
    case AdUnitPosition::Bottom: bx = (W - w) / 2; by = H - h; break;
    case AdUnitPosition::TopLeft: break;
    case AdUnitPosition::TopRight: bx = W - w; break;
    case AdUnitPosition::BottomLeft: by = H - h; break;
    case AdUnitPosition::BottomRight: bx = W - w; by = H - h; break;
    case AdUnitPosition::Center: bx = (W - w) / 2; by = (H - h) / 2; break;
    case AdUnitPosition::LeftCenter: by = (H - h) / 2; break;
    case AdUnitPosition::RightCenter: bx = W - w; by = (H - h) / 2; break;
    case AdUnitPosition::Custom: break;
  }
  float x = bx + ox, y = by + oy;
  // The safe area is measured from the bottom of the screen and y here from the top, so its
  // vertical limits are flipped with H. With H = 1920 and a safe area from 0 to 1820, the smallest
  // y is 1920 - 1820 = 100.
  if (Config.IsSupportNotch) {
    engine::Device::Rect safe = engine::Device::safeArea();
    const float xMin = safe.x, xMax = safe.x + safe.width, yMin = safe.y, yMax = safe.y + safe.height;
    x = std::max(x, xMin);
    // The far edge is tested after the near one, so it wins if the view is larger than the safe
    // area. The vertical pair below follows the same order.
    if (x + w > xMax) x = xMax - w;
    y = std::max(y, H - yMax);
    if (y + h > H - yMin) y = H - yMin - h;
  }
  return {x, y};
}

// ---- native units

AbstractNativeAd::AbstractNativeAd(AdUnitConfig config) : Config(std::move(config)), RequestTime(kUnset) {}

bool AbstractNativeAd::UpdateStatusLoading() { return TimedOut(Status, RequestTime, TimeOutLoadSec()); }

AdData AbstractNativeAd::GetAdData() const { return {Placement, Config.AdUnitIdAndroid, Config.Type, std::string()}; }

float AbstractNativeAd::GetLoadedDuration(float timeLoadAdNetwork) const {
  return LoadedDuration(RequestTime, timeLoadAdNetwork);
}

void AbstractNativeAd::Reset() {
  Status = AdStatus::NotLoaded;
  RequestTime = kUnset;
  DestroyAd();
}
