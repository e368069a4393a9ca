#pragma once
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

#include "sdk/ads/AdTypes.h"

struct SdkColor {
  float r = 0, g = 0, b = 0, a = 1;
};

// The switches that steer the SDK (a designer data asset; read through DataSdkManager).
// Defaults are those of a newly created asset. Keys such as the attribution key are
// settings, empty by default, and never logged.
struct SdkSettings {
  bool SDK_AUTO_INIT = true;
  bool SDK_AUTO_ATT = true;
  bool SDK_AUTO_UMP = true;
  bool SDK_AUTO_NOTIFICATION = true;
  int SESSION_TIME_OUT = 0;
  bool ANALYTICS_LOW_MODE_ACTIVE = false;
  bool ANALYTICS_DEBUG_LOG_ENABLE = true;
  std::string APPSFLYER_DEV_KEY;
  std::string APPSFLYER_APP_ID;
  bool APPSFLYER_GET_CONVERSATION_DATA = false;
  bool APPSFLYER_DEBUG_LOG_ENABLE = true;
  bool UMP_DEBUG_GEO_ENABLE = false;
  std::vector<std::string> UMP_TEST_DEVICES;
  AdNetwork BANNER_NETWORK = AdNetwork::None;
  AdNetwork INTERS_NETWORK = AdNetwork::None;
  AdNetwork REWARD_NETWORK = AdNetwork::None;
  AdNetwork OPENAD_NETWORK = AdNetwork::None;
  AdNetwork NATIVE_NETWORK = AdNetwork::None;
  bool AD_AUTO_PRELOAD_ENABLE = false;
  std::string SPLASH_LOADING_LITE_PREFAB;
  std::string SPLASH_INTERS_NAME;
  std::string SPLASH_OPENAD_NAME;
  std::string SPLASH_MREC_NAME;
  float SPLASH_AD_LOAD_TIMEOUT = 0;
  bool BANNER_COVER_ENABLE = true;
  int BANNER_COVER_CANVAS_ORDER = 499;
  SdkColor BANNER_COVER_COLOR;
  AdShowStatus INTERS_SHOW_EDITOR_STATUS = AdShowStatus::ShowOk;
  AdShowStatus REWARD_SHOW_EDITOR_STATUS = AdShowStatus::ShowOk;
  bool AD_TRACKING_DEFAULT = true;
  bool AD_DEBUG_LOG_ENABLE = true;
  std::vector<AdUnitConfig> ADMOB_AD_UNIT;
  std::vector<AdUnitConfig> APPLOVIN_AD_UNIT;
  bool IS_NOAD_REMOVE_OPENAD = true;
  bool IS_NOAD_REMOVE_BANNER = true;
  bool IS_NOAD_REMOVE_INTERS = true;
  bool IS_NOAD_REMOVE_NATIVE = true;
  bool IS_NOAD_REMOVE_REWARD = false;
  bool FB_DEBUG_LOG_ENABLE = false;

  // Fields missing from the JSON keep their defaults; a field of the wrong kind is
  // logged (naming `file` and the field) and keeps its default.
  static SdkSettings FromJson(const nlohmann::json& j, const std::string& file);
  // The asset by resource name; a missing or broken asset gives the defaults.
  static SdkSettings Load(const std::string& resourceName);
};

AdUnitConfig AdUnitConfigFromJson(const nlohmann::json& j, const std::string& where, bool& ok);
