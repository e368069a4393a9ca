/*
 * Supplies the shared vocabulary of the ad layer: enumerations for state, outcome, format, size,
 * position and network, and the plain records passed between callers, units and managers. Each
 * enumeration has a name table indexed by its numeric value, and compile-time checks tie the two
 * together. An AdUnitConfig describes a unit as configured and gives the starting AdViewOptions of
 * a banner, which can then change at run time. AdData travels with notifications, and the two
 * callback types bring a show's result back to its caller.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <array>
#include <string_view>

#include "engine/core/enum_names.h"

// Enumerations of the ad layer, stored and compared as 32-bit integers.
enum class AdStatus : int32_t { NotLoaded = 0, Loading = 1, Loaded = 2, WaitedToRetryLoad = 3, Showing = 4, Showed = 5 };

// The result of every show request; the value name is sent as analytics text.
enum class AdShowStatus : int32_t {
  // These numbers are also positions in kAdShowStatus: AdExpired is 4 and its name is the fifth
  // entry. A new outcome belongs at the end of both, since inserting one in the middle shifts the
  // names behind it.
  ShowOk = 0, LoadFailed = 1, ShowFailed = 2, NoInternet = 3, AdExpired = 4, AdNotAvailable = 5, RemoveAd = 6,
  AdUnitNotInit = 7, AdUnitNotExists = 8, NoMediation = 9, AdBusyLoading = 10, AdBusyShowing = 11,
  LoadTimeOut = 12, SdkNotInit = 13, NotPassRequire = 14
};

enum class AdUnitType : int32_t {
  OpenAd = 0, Banner = 1, Interstitial = 2, Reward = 3, InterstitialReward = 4, Native = 5, NativeCustom = 6
};
// MREC is what turns a banner unit into an MREC, see AbstractBanner::IsMRec. Adaptive has no entry
// in AdSizeConst because its height is asked from the network manager.
enum class AdUnitSize : int32_t { None = 0, Adaptive = 1, MREC = 2, Banner = 3, IABBanner = 4, Leaderboard = 5 };
// For an MREC placed by GetMRecCustomPosition, the named positions choose a base corner and X and
// Y are added to it; Custom has the base (0, 0), so X and Y are then the whole position.
enum class AdUnitPosition : int32_t {
  Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6, LeftCenter = 7,
  RightCenter = 8, Custom = 9
};
// AdsManager maps a value to one of its managers; None maps to no manager, and show requests for
// that format are answered with NoMediation.
enum class AdNetwork : int32_t { None = 0, Admob = 1, IronSource = 2, AppLovin = 3 };

namespace enum_names {
// Entry n must be the name of value n, so the order here follows the enumeration and not the
// alphabet. The same holds for the tables below.
inline constexpr std::array<std::string_view, 6> kAdStatus = {"NotLoaded", "Loading", "Loaded",
                                                              "WaitedToRetryLoad", "Showing", "Showed"};
inline constexpr std::array<std::string_view, 15> kAdShowStatus = {
    "ShowOk", "LoadFailed", "ShowFailed", "NoInternet", "AdExpired", "AdNotAvailable", "RemoveAd", "AdUnitNotInit",
    "AdUnitNotExists", "NoMediation", "AdBusyLoading", "AdBusyShowing", "LoadTimeOut", "SdkNotInit",
    "NotPassRequire"};
inline constexpr std::array<std::string_view, 7> kAdUnitType = {
    "OpenAd", "Banner", "Interstitial", "Reward", "InterstitialReward", "Native", "NativeCustom"};
inline constexpr std::array<std::string_view, 6> kAdUnitSize = {"None", "Adaptive", "MREC",
                                                                "Banner", "IABBanner", "Leaderboard"};
inline constexpr std::array<std::string_view, 10> kAdUnitPosition = {
    "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center", "LeftCenter", "RightCenter",
    "Custom"};
inline constexpr std::array<std::string_view, 4> kAdNetwork = {"None", "Admob", "IronSource", "AppLovin"};

// The specialisations bind each enumeration to its table by reference, so code that knows just the
// type can reach the names without a second copy.
template <> struct Table<AdStatus> { static constexpr const auto& names = kAdStatus; };
template <> struct Table<AdShowStatus> { static constexpr const auto& names = kAdShowStatus; };
template <> struct Table<AdUnitType> { static constexpr const auto& names = kAdUnitType; };
template <> struct Table<AdUnitSize> { static constexpr const auto& names = kAdUnitSize; };
template <> struct Table<AdUnitPosition> { static constexpr const auto& names = kAdUnitPosition; };
template <> struct Table<AdNetwork> { static constexpr const auto& names = kAdNetwork; };
}  // namespace enum_names
// The second argument is the last enumerator. When a value is appended, this line has to move on
// to it along with the table, or the check still measures against the old end.
static_assert(enum_names::Covers(enum_names::kAdStatus, AdStatus::Showed));
static_assert(enum_names::Covers(enum_names::kAdShowStatus, AdShowStatus::NotPassRequire));
static_assert(enum_names::Covers(enum_names::kAdUnitType, AdUnitType::NativeCustom));
static_assert(enum_names::Covers(enum_names::kAdUnitSize, AdUnitSize::Leaderboard));
static_assert(enum_names::Covers(enum_names::kAdUnitPosition, AdUnitPosition::Custom));
static_assert(enum_names::Covers(enum_names::kAdNetwork, AdNetwork::AppLovin));

// One configured unit: a placement of one format at one network.
struct AdUnitConfig {
  std::string Name;
  std::string AdUnitIdAndroid;
  std::string AdUnitIdiOS;
  AdUnitType Type = AdUnitType::OpenAd;
  AdUnitSize Size = AdUnitSize::None;
  bool IsPreload = false;
  bool IsReloadAfterShow = false;
  bool IsReloadIfFail = false;
  int32_t MaxRetryAttempts = 0;
  AdUnitPosition Position = AdUnitPosition::Top;
  // Offsets in dp, not pixels; they are converted when a position is worked out.
  float X = 0;
  float Y = 0;
  bool IsCollapsible = false;
  int32_t TimeRefresh = 0;
  bool IsSupportNotch = false;

  const std::string& AdUnitId() const { return AdUnitIdAndroid; }
  AdUnitConfig Clone() const { return *this; }
};

// The part of a banner's placement that can change while the game runs. The unit's config keeps
// the defaults, and ResetAdView goes back to them.
struct AdViewOptions {
  AdUnitPosition Position = AdUnitPosition::Top;
  float X = 0;
  float Y = 0;
  bool IsCollapsible = false;

  AdViewOptions() = default;
  AdViewOptions(AdUnitPosition position, float x, float y, bool isCollapsible)
      : Position(position), X(x), Y(y), IsCollapsible(isCollapsible) {}
  // Floats are compared exactly, so the smallest move counts as a different view. Options copied
  // unchanged from the config still compare equal.
  bool Equals(const AdViewOptions& other) const {
    return Position == other.Position && X == other.X && Y == other.Y && IsCollapsible == other.IsCollapsible;
  }
};

// Sizes in dp (width, height).
struct AdSizeConst {
  static constexpr std::pair<float, float> Banner{320, 50};
  static constexpr std::pair<float, float> MediumRectangle{300, 250};
  static constexpr std::pair<float, float> IABBanner{468, 60};
  static constexpr std::pair<float, float> Leaderboard{728, 90};
};

// Carried by every ad notification. A request that has no unit yet carries only its
// placement and format: it has no unit id and no source (not empty ones), so the
// analytics leave those parameters out.
struct AdData {
  std::string Placement;
  std::optional<std::string> AdUnitId;
  AdUnitType AdType = AdUnitType::OpenAd;
  std::optional<std::string> AdSourceName;

  // A unit's GetAdData fills both optionals, even with an empty source name, so has_value tells a
  // request without a unit from one that has it.
  static AdData PlacementOnly(std::string placement, AdUnitType type) {
    return {std::move(placement), std::nullopt, type, std::nullopt};
  }
};

struct AdPaid {
  std::string Precision;
  double Revenue = 0;
  std::string CurrencyCode;
  AdNetwork AdPlatform = AdNetwork::None;
  std::string CountryCode;
};

using AdShowCallback = std::function<void(AdShowStatus)>;
using AdRewardCallback = std::function<void(AdShowStatus, bool)>;
