/*
 * Connects the shared ad layer to an engine::AdMediationClient. Configured ad units become Max
 * objects that share the client; loads and shows go down to it by ad unit id, and its reports come
 * back through listeners that find the unit by the same id and call the base class's handlers.
 * Start-up order matters: the client is fetched, the units are built, and when the client reports
 * that it has started, the listeners are registered. A format whose unit list is empty at that
 * moment gets no listener.
 */
#include "sdk/ads/MaxNetworkManager.h"

#include "engine/core/time.h"
#include "sdk/analytics/TavrikLogger.h"
#include "sdk/config/DataSdkManager.h"
#include "sdk/ads/AdClock.h"

using engine::AdFormat;
using engine::AdInfo;
using engine::AdViewPosition;

namespace {
using ad_clock::Now;
}  // namespace

// ---------------------------------------------------------------- units

MaxOpenAd::MaxOpenAd(AdUnitConfig config, std::shared_ptr<engine::AdMediationClient> client)
    : AbstractOpenAd(std::move(config)), client_(std::move(client)) {}
// The client having an ad is not enough: one past ExpiredTime is refused even if the client still
// offers it. The comparison is strict, so with ExpiredTime 100 the unit is ready at 99.9 and no
// longer at 100. A unit without a client is never ready. Interstitial and rewarded units follow
// the same rule.
bool MaxOpenAd::IsReadyToShow() const {
  return client_ && client_->IsReady(AdFormat::AppOpen, Config.AdUnitIdAndroid) && Now() < ExpiredTime;
}

MaxInterstitial::MaxInterstitial(AdUnitConfig config, std::shared_ptr<engine::AdMediationClient> client)
    : AbstractInterstitial(std::move(config)), client_(std::move(client)) {}
bool MaxInterstitial::IsReadyToShow() const {
  return client_ && client_->IsReady(AdFormat::Interstitial, Config.AdUnitIdAndroid) && Now() < ExpiredTime;
}

MaxRewarded::MaxRewarded(AdUnitConfig config, std::shared_ptr<engine::AdMediationClient> client)
    : AbstractRewarded(std::move(config)), client_(std::move(client)) {}
bool MaxRewarded::IsReadyToShow() const {
  return client_ && client_->IsReady(AdFormat::Rewarded, Config.AdUnitIdAndroid) && Now() < ExpiredTime;
}

MaxBanner::MaxBanner(AdUnitConfig config, std::shared_ptr<engine::AdMediationClient> client)
    : AbstractBanner(std::move(config)), client_(std::move(client)) {}

// Format() names the client format, so the same call serves a banner and an MREC unit. Without a
// client it does nothing.
void MaxBanner::SetAutoRefresh(bool isActive) {
  if (!client_) return;
  if (isActive) client_->StartViewAutoRefresh(Format(), Config.AdUnitIdAndroid);
  else client_->StopViewAutoRefresh(Format(), Config.AdUnitIdAndroid);
}

// The flag is cleared even when there is no client, so the unit no longer counts as set up.
void MaxBanner::DestroyAd() {
  IsInitialized = false;
  if (client_) client_->DestroyView(Format(), Config.AdUnitIdAndroid);
}

// Used for plain banners. Center, LeftCenter and RightCenter have no case here and fall back to
// the bottom centre; GetAdViewPosition maps them for MREC units.
AdViewPosition MaxBanner::GetBannerPosition() const {
  switch (CurrentAdViewOptions.Position) {
    case AdUnitPosition::Top: return AdViewPosition::TopCenter;
    case AdUnitPosition::TopLeft: return AdViewPosition::TopLeft;
    case AdUnitPosition::TopRight: return AdViewPosition::TopRight;
    case AdUnitPosition::BottomLeft: return AdViewPosition::BottomLeft;
    case AdUnitPosition::BottomRight: return AdViewPosition::BottomRight;
    default: return AdViewPosition::BottomCenter;
  }
}

// Used for MREC units, which can also sit in the middle of the screen or halfway up either side.
AdViewPosition MaxBanner::GetAdViewPosition() const {
  switch (CurrentAdViewOptions.Position) {
    case AdUnitPosition::Top: return AdViewPosition::TopCenter;
    case AdUnitPosition::TopLeft: return AdViewPosition::TopLeft;
    case AdUnitPosition::TopRight: return AdViewPosition::TopRight;
    case AdUnitPosition::BottomLeft: return AdViewPosition::BottomLeft;
    case AdUnitPosition::BottomRight: return AdViewPosition::BottomRight;
    case AdUnitPosition::Center: return AdViewPosition::Centered;
    case AdUnitPosition::LeftCenter: return AdViewPosition::CenterLeft;
    case AdUnitPosition::RightCenter: return AdViewPosition::CenterRight;
    default: return AdViewPosition::BottomCenter;
  }
}

// ---------------------------------------------------------------- set-up

void MaxNetworkManager::Awake() {
  // Fetched before the base Awake so that whatever runs from there finds it. Units copy this
  // pointer when they are built, and one built earlier would keep a null client and never become
  // ready.
  client_ = engine::AdMediationClient::Get();
  AbstractNetworkManager::Awake();
}

void MaxNetworkManager::OnDestroy() {
  AbstractNetworkManager::OnDestroy();
  if (!client_) return;
  std::vector<engine::AdMediationClient::Subscription> subs;
  {
    std::lock_guard lock(subscriptionsLock_);
    // Swapping takes the list out while the lock is held only briefly. A start-up report under way
    // may itself need this lock, in InitializeCallbacks or Keep, so waiting for that report with
    // the lock held could block both sides.
    subs.swap(subscriptions_);
  }
  subs.clear();  // outside the lock: ending one waits for a delivery under way
}

void MaxNetworkManager::InitializeAdUnit() {
  AbstractNetworkManager::InitializeAdUnit();
  // Each unit is given the configuration and a share of the client. MREC units arrive with type
  // Banner and are told apart by size: both kinds are MaxBanner objects, but the separate lists
  // give them separate lookups and listeners.
  for (const AdUnitConfig& c : DataSdkManager::Applovin::AdUnits()) {
    switch (c.Type) {
      case AdUnitType::OpenAd: _openAdList.push_back(std::make_shared<MaxOpenAd>(c, client_)); break;
      case AdUnitType::Banner:
        (c.Size == AdUnitSize::MREC ? _mrecAdList : _bannerAdList).push_back(std::make_shared<MaxBanner>(c, client_));
        break;
      case AdUnitType::Interstitial: _interAdList.push_back(std::make_shared<MaxInterstitial>(c, client_)); break;
      case AdUnitType::Reward: _rewardAdList.push_back(std::make_shared<MaxRewarded>(c, client_)); break;
      default: break;  // InterstitialReward and native units are not served
    }
  }
}

// Takes the lock itself, so callers must not already hold it.
void MaxNetworkManager::Keep(engine::AdMediationClient::Subscription s) {
  std::lock_guard lock(subscriptionsLock_);
  subscriptions_.push_back(std::move(s));
}

void MaxNetworkManager::Initialize(std::function<void()> onInitialized) {
  AbstractNetworkManager::Initialize(std::move(onInitialized));
  // The callback has already been handed to the base, so leaving here does not drop it. Nothing
  // more is asked of a client that has started or does not exist.
  if (IsInitialized() == true || !client_) return;
  // A second subscription would run the completion twice for one report. A repeated call still
  // reaches the client's Initialize below.
  if (!initRequested_) {  // one subscription, however often the start is asked for
    initRequested_ = true;
    // Subscribed before the client is started, so a quick answer is not missed. Inside, the
    // listeners are registered before completion is announced, because completion may set off
    // loads whose reports need a listener.
    Keep(client_->SubscribeInitialized([this](const engine::AdSdkConfiguration&) {
      InitializeCallbacks();
      OnInitializeCompleted(true);
    }));
  }
  client_->Initialize();
}

void MaxNetworkManager::InitializeCallbacks() {
  {
    // Testing and setting the flag under one lock lets just one caller register the listeners. The
    // lock ends with this block because Keep takes it again further down.
    std::lock_guard lock(subscriptionsLock_);
    if (callbacksRegistered_) return;
    callbacksRegistered_ = true;
  }
  // Builds the listener for one full-screen format from pointers to the base class's lookup and
  // handlers; the auto parameters absorb the different unit types. The inner lambdas copy those
  // pointers, since they outlive this call. A report whose id matches no unit is dropped.
  auto fullscreen = [this](auto find, auto loaded, auto failed, auto opened, auto showFailed, auto clicked,
                           auto closed, auto paid) {
    engine::FullscreenAdListener l;
    l.onLoaded = [=, this](const std::string& id, const AdInfo& info) {
      if (auto u = (this->*find)(id)) {
        // The unit's field is changed in posted work, not directly in the client's callback. The
        // lambda holds its own copy of the name, because info is a reference that may be gone by
        // the time the work runs.
        Post([u, name = info.networkName] { u->AdSourceName = name; });
        (this->*loaded)(u, info.latencyMillis);
      }
    };
    l.onLoadFailed = [=, this](const std::string& id, const engine::AdErrorInfo& err) {
      if (auto u = (this->*find)(id)) (this->*failed)(u, err.latencyMillis, err.message);
    };
    l.onDisplayed = [=, this](const std::string& id, const AdInfo&) {
      if (auto u = (this->*find)(id)) (this->*opened)(u);
    };
    l.onDisplayFailed = [=, this](const std::string& id, const engine::AdErrorInfo& err, const AdInfo&) {
      if (auto u = (this->*find)(id)) (this->*showFailed)(u, err.message);
    };
    l.onClicked = [=, this](const std::string& id, const AdInfo&) {
      if (auto u = (this->*find)(id)) (this->*clicked)(u);
    };
    l.onHidden = [=, this](const std::string& id, const AdInfo&) {
      if (auto u = (this->*find)(id)) (this->*closed)(u);
    };
    l.onRevenuePaid = [=, this](const std::string& id, const AdInfo& info) {
      if (auto u = (this->*find)(id)) {
        // A paid report without a network name leaves the one stored at load time in place.
        if (!info.networkName.empty()) Post([u, name = info.networkName] { u->AdSourceName = name; });
        (this->*paid)(u, MakeAdPaid(info));
      }
    };
    return l;
  };

  // Formats without units are skipped, so the client sends this manager no reports for them.
  if (!_openAdList.empty())
    Keep(client_->Subscribe(
        AdFormat::AppOpen,
        fullscreen(&MaxNetworkManager::GetOpenAdById, &MaxNetworkManager::OnOpenAdLoaded,
                   &MaxNetworkManager::OnOpenAdLoadFailed, &MaxNetworkManager::OnOpenAdOpened,
                   &MaxNetworkManager::OnOpenAdShowFailed, &MaxNetworkManager::OnOpenAdClicked,
                   &MaxNetworkManager::OnOpenAdClosed, &MaxNetworkManager::OnOpenAdPaid)));
  if (!_interAdList.empty())
    Keep(client_->Subscribe(
        AdFormat::Interstitial,
        fullscreen(&MaxNetworkManager::GetInterstitialById, &MaxNetworkManager::OnInterstitialLoaded,
                   &MaxNetworkManager::OnInterstitialLoadFailed, &MaxNetworkManager::OnInterstitialOpened,
                   &MaxNetworkManager::OnInterstitialShowFailed, &MaxNetworkManager::OnInterstitialClicked,
                   &MaxNetworkManager::OnInterstitialClosed, &MaxNetworkManager::OnInterstitialPaid)));
  if (!_rewardAdList.empty()) {
    // OnRewardedOpened is overloaded, so the cast selects the form that takes just the unit and
    // fits the shared builder. The displayed callback made from it is replaced below by one that
    // also passes the ad id.
    auto l = fullscreen(&MaxNetworkManager::GetRewardedById, &MaxNetworkManager::OnRewardedLoaded,
                        &MaxNetworkManager::OnRewardedLoadFailed,
                        static_cast<void (AbstractNetworkManager::*)(RewardPtr)>(&MaxNetworkManager::OnRewardedOpened),
                        &MaxNetworkManager::OnRewardedShowFailed, &MaxNetworkManager::OnRewardedClicked,
                        &MaxNetworkManager::OnRewardedClosed, &MaxNetworkManager::OnRewardedPaid);
    // The reward and the displayed report carry the same ad id, which ties the reward to
    // its own show: a late one must not pay the next show of the unit.
    l.onDisplayed = [this](const std::string& id, const AdInfo& info) {
      if (auto u = GetRewardedById(id)) OnRewardedOpened(u, info.impressionId);
    };
    // The reward's own contents are ignored; what counts is that it arrived, and for which
    // impression.
    l.onRewardReceived = [this](const std::string& id, const engine::AdReward&, const AdInfo& info) {
      if (auto u = GetRewardedById(id)) OnRewardedRewardReceived(u, info.impressionId);
    };
    // The listener is moved away here, so both replacements above have to come first.
    Keep(client_->Subscribe(AdFormat::Rewarded, std::move(l)));
  }

  // Banner and MREC units share one unit type and one set of handlers, so only the lookup is a
  // parameter. Expanding and collapsing the view are reported as opened and closed.
  auto view = [this](BannerPtr (AbstractNetworkManager::*find)(const std::string&) const) {
    engine::AdViewListener l;
    l.onLoaded = [this, find](const std::string& id, const AdInfo& info) {
      if (auto u = (this->*find)(id)) {
        Post([u, name = info.networkName] { u->AdSourceName = name; });
        OnBannerLoaded(u, info.latencyMillis);
      }
    };
    l.onLoadFailed = [this, find](const std::string& id, const engine::AdErrorInfo& err) {
      if (auto u = (this->*find)(id)) OnBannerLoadFailed(u, err.latencyMillis, err.message);
    };
    l.onClicked = [this, find](const std::string& id, const AdInfo&) {
      if (auto u = (this->*find)(id)) OnBannerClicked(u);
    };
    l.onRevenuePaid = [this, find](const std::string& id, const AdInfo& info) {
      if (auto u = (this->*find)(id)) {
        if (!info.networkName.empty()) Post([u, name = info.networkName] { u->AdSourceName = name; });
        OnBannerPaid(u, MakeAdPaid(info));
      }
    };
    l.onExpanded = [this, find](const std::string& id, const AdInfo&) {
      if (auto u = (this->*find)(id)) OnBannerOpened(u);
    };
    l.onCollapsed = [this, find](const std::string& id, const AdInfo&) {
      if (auto u = (this->*find)(id)) OnBannerClosed(u);
    };
    return l;
  };
  // The client treats the two as different formats, so each needs its own subscription, with the
  // lookup that searches its own list.
  if (!_bannerAdList.empty()) Keep(client_->Subscribe(AdFormat::Banner, view(&AbstractNetworkManager::GetBannerById)));
  if (!_mrecAdList.empty()) Keep(client_->Subscribe(AdFormat::MRec, view(&AbstractNetworkManager::GetMRecById)));
}

// The amount is passed on unchecked; the analytics handler is what turns away negative and NaN
// values. The currency is fixed, and the country comes from the client, not from the impression.
AdPaid MaxNetworkManager::MakeAdPaid(const AdInfo& info) const {
  AdPaid p;
  p.Precision = info.revenuePrecision;
  p.Revenue = info.revenue;
  p.CurrencyCode = "USD";
  p.AdPlatform = AdNetwork::AppLovin;
  p.CountryCode = client_ ? client_->CountryCode() : "";
  return p;
}

// ---------------------------------------------------------------- network operations

void MaxNetworkManager::OpenDebuggerMenu() {
  if (client_) client_->ShowMediationDebugger();
}

// The call returns no result: the answer comes later through the listener's onLoaded or
// onLoadFailed, matched by this id. The load and show operations here use client_ without testing
// it, so they must be reached only when Awake found one.
void MaxNetworkManager::LoadNetworkOpenAd(AbstractOpenAd& ad) { client_->Load(AdFormat::AppOpen, ad.Config.AdUnitIdAndroid); }
void MaxNetworkManager::ShowNetworkOpenAd(AbstractOpenAd& ad) {
  client_->Show(AdFormat::AppOpen, ad.Config.AdUnitIdAndroid, "", "");
}
void MaxNetworkManager::LoadNetworkInterstitial(AbstractInterstitial& ad) {
  client_->Load(AdFormat::Interstitial, ad.Config.AdUnitIdAndroid);
}
void MaxNetworkManager::ShowNetworkInterstitial(AbstractInterstitial& ad) {
  client_->Show(AdFormat::Interstitial, ad.Config.AdUnitIdAndroid, "", "");
}
void MaxNetworkManager::LoadNetworkRewarded(AbstractRewarded& ad) {
  client_->Load(AdFormat::Rewarded, ad.Config.AdUnitIdAndroid);
}
void MaxNetworkManager::ShowNetworkRewarded(AbstractRewarded& ad) {
  client_->Show(AdFormat::Rewarded, ad.Config.AdUnitIdAndroid, "", "");
}

float MaxNetworkManager::GetAdaptiveBannerHeight(int width) {
  // Without a client the height is a fixed 50, whatever the width.
  return client_ ? client_->AdaptiveBannerHeight(static_cast<float>(width)) : 50.0f;
}

void MaxNetworkManager::LoadNetworkBanner(AbstractBanner& ad) {
  // The position helpers belong to MaxBanner, so any other kind of unit is ignored.
  auto* banner = dynamic_cast<MaxBanner*>(&ad);
  if (!banner) return;
  banner->IsInitialized = true;
  // The view is about to be recreated, so it counts as not shown. If the flag stayed true, the
  // next ShowNetworkBanner would return early and the new view would not be asked to appear.
  banner->IsBannerViewShowed = false;
  banner->IsNewAdViewRequired = false;
  const std::string& id = ad.Config.AdUnitIdAndroid;
  if (ad.IsMRec()) {
    // The old view goes first, so a repeated load replaces it and picks up the current position.
    client_->DestroyView(AdFormat::MRec, id);
    // One non-zero offset is enough to select custom coordinates; with X and Y both 0 the named
    // position is used.
    if (ad.CurrentAdViewOptions.X != 0 || ad.CurrentAdViewOptions.Y != 0) {
      float density = client_->ScreenDensity();
      // Written this way round so that NaN is caught along with zero and negative values; the
      // division below then leaves the coordinates unchanged.
      if (!(density > 0)) density = 1;
      auto [x, y] = ad.GetMRecCustomPosition();
      // With a density of 3, a custom position of 300, 600 is passed as 100, 200.
      client_->CreateView(AdFormat::MRec, id, x / density, y / density);
    } else {
      client_->CreateView(AdFormat::MRec, id, banner->GetAdViewPosition());
    }
    return;
  }
  client_->DestroyView(AdFormat::Banner, id);
  client_->CreateView(AdFormat::Banner, id, banner->GetBannerPosition());
  // Set after CreateView because it applies to an existing view. Other banner sizes leave the
  // parameter alone.
  if (ad.Config.Size == AdUnitSize::Adaptive) client_->SetViewExtraParameter(AdFormat::Banner, id, "adaptive_banner", "True");
}

void MaxNetworkManager::ShowNetworkBanner(AbstractBanner& ad) {
  // Repeated shows reach the client once: show, show, hide, show becomes ShowView, HideView,
  // ShowView.
  if (ad.IsBannerViewShowed) return;
  ad.IsBannerViewShowed = true;
  client_->ShowView(ad.IsMRec() ? AdFormat::MRec : AdFormat::Banner, ad.Config.AdUnitIdAndroid);
}

void MaxNetworkManager::HideNetworkBanner(AbstractBanner& ad) {
  // Cleared on every hide, so the next show goes through. Unlike a show, a hide is passed on even
  // if the view was not showing.
  ad.IsBannerViewShowed = false;
  client_->HideView(ad.IsMRec() ? AdFormat::MRec : AdFormat::Banner, ad.Config.AdUnitIdAndroid);
}
