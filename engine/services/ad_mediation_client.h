#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/connection.h"

namespace engine {

// The client of an ad mediation network, as the platform offers it: every call and
// every notification is keyed by the network's unit id. Notifications may arrive on
// any thread (the client's own); calls are made on the main thread.
enum class AdFormat { AppOpen, Interstitial, Rewarded, Banner, MRec };

const char* AdFormatName(AdFormat format);

// Anchored positions of a banner or MREC view.
enum class AdViewPosition { TopCenter, TopLeft, TopRight, Centered, CenterLeft, CenterRight, BottomLeft, BottomCenter,
                            BottomRight };

const char* AdViewPositionName(AdViewPosition position);

struct AdInfo {
  std::string adUnitId;
  std::string networkName;  // the demand source that filled the ad
  std::string placement;
  // The network's own id of one shown ad: every notification of one show carries the
  // same one (empty where the notification concerns no show).
  std::string impressionId;
  double revenue = 0;  // currency units; may be 0, negative or NaN
  std::string revenuePrecision;
  int64_t latencyMillis = 0;
};

struct AdErrorInfo {
  std::string message;
  int64_t latencyMillis = 0;
};

struct AdReward {
  std::string label;
  int amount = 0;
};

struct AdSdkConfiguration {
  std::string countryCode;
};

// Handlers for the full-screen formats; any may be empty. onRewardReceived is used by
// rewarded ads only.
struct FullscreenAdListener {
  std::function<void(const std::string& id, const AdInfo&)> onLoaded;
  std::function<void(const std::string& id, const AdErrorInfo&)> onLoadFailed;
  std::function<void(const std::string& id, const AdInfo&)> onDisplayed;
  std::function<void(const std::string& id, const AdErrorInfo&, const AdInfo&)> onDisplayFailed;
  std::function<void(const std::string& id, const AdInfo&)> onClicked;
  std::function<void(const std::string& id, const AdInfo&)> onHidden;
  std::function<void(const std::string& id, const AdInfo&)> onRevenuePaid;
  std::function<void(const std::string& id, const AdReward&, const AdInfo&)> onRewardReceived;
};

// Handlers for banner and MREC views.
struct AdViewListener {
  std::function<void(const std::string& id, const AdInfo&)> onLoaded;
  std::function<void(const std::string& id, const AdErrorInfo&)> onLoadFailed;
  std::function<void(const std::string& id, const AdInfo&)> onClicked;
  std::function<void(const std::string& id, const AdInfo&)> onRevenuePaid;
  std::function<void(const std::string& id, const AdInfo&)> onExpanded;
  std::function<void(const std::string& id, const AdInfo&)> onCollapsed;
};

class AdMediationClient {
 public:
  // A subscription lasts as long as its connection. Once the connection has ended, no
  // handler of it runs or will run (unless it ended inside one of the client's own
  // notifications).
  using Subscription = Connection;

  virtual ~AdMediationClient() = default;

  [[nodiscard]] virtual Subscription SubscribeInitialized(
      std::function<void(const AdSdkConfiguration&)> handler) = 0;
  // Full-screen formats take a FullscreenAdListener, Banner and MRec an AdViewListener.
  [[nodiscard]] virtual Subscription Subscribe(AdFormat format, FullscreenAdListener listener) = 0;
  [[nodiscard]] virtual Subscription Subscribe(AdFormat format, AdViewListener listener) = 0;

  // Starts the client; the initialised notification follows.
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;
  virtual void ShowMediationDebugger() = 0;
  virtual std::string CountryCode() const = 0;
  virtual float ScreenDensity() const = 0;
  virtual float AdaptiveBannerHeight(float widthDp) const = 0;

  // App-open, interstitial and rewarded ads.
  virtual void Load(AdFormat format, const std::string& adUnitId) = 0;
  virtual bool IsReady(AdFormat format, const std::string& adUnitId) const = 0;
  virtual void Show(AdFormat format, const std::string& adUnitId, const std::string& placement,
                    const std::string& customData) = 0;

  // Banner and MREC views; creating a view starts its load.
  virtual void CreateView(AdFormat format, const std::string& adUnitId, AdViewPosition position) = 0;
  virtual void CreateView(AdFormat format, const std::string& adUnitId, float xDp, float yDp) = 0;
  virtual void SetViewExtraParameter(AdFormat format, const std::string& adUnitId, const std::string& key,
                                     const std::string& value) = 0;
  virtual void ShowView(AdFormat format, const std::string& adUnitId) = 0;
  virtual void HideView(AdFormat format, const std::string& adUnitId) = 0;
  virtual void DestroyView(AdFormat format, const std::string& adUnitId) = 0;
  virtual void StartViewAutoRefresh(AdFormat format, const std::string& adUnitId) = 0;
  virtual void StopViewAutoRefresh(AdFormat format, const std::string& adUnitId) = 0;

  // The client the game talks to. Until one is installed, a simulated network with its
  // default script is created on first use. Main thread only.
  static std::shared_ptr<AdMediationClient> Get();
  // Replaces the client (null drops it; the next Get creates a default one again).
  static void Install(std::shared_ptr<AdMediationClient> client);
};

}  // namespace engine
