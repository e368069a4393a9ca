/*
 * Holds the SDK's key texts as constants, so that code writing a value and code reading it share
 * one spelling. The text, not the constant's name, is what reaches the store or the remote lookup.
 * DataSdkManager uses Prefs with PlayerPrefs and RemoteConfig with RemoteConfigManager. The two
 * Convert helpers build preference keys from bare names.
 */
#pragma once
#include <string>

// Key texts of the SDK: persisted preference keys, remote switches, user properties and
// the SDK's event and parameter names. Every preference key begins with "tv_".
struct Keys {
  // Changing a text here cuts installed apps off from the value saved under the old one. With a
  // new UserId text, for example, Awake would see a first open again and create another id.
  struct Prefs {
    static constexpr const char* UserId = "tv_user_id";
    // Holds 1 or 0; only 1 counts as removed.
    static constexpr const char* RemoveAdPack = "tv_remove_ad";
    // Has no "prop_" part, so ConvertKeyUserProp cannot produce this key: from "step_interstitial"
    // it would make "tv_prop_step_interstitial", a different entry.
    static constexpr const char* StepInterstitial = "tv_step_interstitial";
    static constexpr const char* AgeConsentSubmited = "tv_age_consent_submited";
    // This and the three ad counters below equal what ConvertKeyUserProp makes of the matching
    // UserProperty names: "session_count" becomes "tv_prop_session_count". Change a pair together,
    // or the two routes reach different entries.
    static constexpr const char* UserPropSessionCount = "tv_prop_session_count";
    static constexpr const char* UserPropAdInterstitial = "tv_prop_ad_interstitial";
    static constexpr const char* UserPropAdReward = "tv_prop_ad_reward";
    static constexpr const char* UserPropAdTotal = "tv_prop_ad_total";
    // Expects the bare name, such as "first_open_date", which gives "tv_prop_first_open_date". A
    // name that already has the prefix gets it twice.
    static std::string ConvertKeyUserProp(const std::string& key) { return "tv_prop_" + key; }
    // "ad_banner_active" becomes "tv_rc_ad_banner_active"; the "rc_" part keeps remote names apart
    // from user properties of the same name.
    static std::string ConvertKeyRemote(const std::string& key) { return "tv_rc_" + key; }
  };

  // Names as the remote lookup takes them, without "tv_". DataSdkManager reads the four "active"
  // switches with true as the default, so an ad format is turned off only by an explicit false.
  struct RemoteConfig {
    static constexpr const char* AdBannerActive = "ad_banner_active";
    static constexpr const char* AdIntersActive = "ad_inters_active";
    static constexpr const char* AdOpenadActive = "ad_openad_active";
    static constexpr const char* AdNativeActive = "ad_native_active";
    static constexpr const char* AdOpenAdShowInFirstOpen = "ad_openad_show_in_first_open";
    static constexpr const char* AppUnloadUnusedAssetsOnLowMemory = "app_unload_unused_assets_on_low_memory";
  };

  // Bare property names; pass them through ConvertKeyUserProp to get a preference key.
  struct UserProperty {
    static constexpr const char* FirstOpenDate = "first_open_date";
    static constexpr const char* FirstOpenVersion = "first_open_version";
    static constexpr const char* AdInterstitial = "ad_interstitial";
    static constexpr const char* AdReward = "ad_reward";
    static constexpr const char* AdTotal = "ad_total";
    static constexpr const char* SessionCount = "session_count";
  };

  // Ad event texts are built as "ad_", the format, then the step and its outcome: "ad_banner_load"
  // is followed by "ad_banner_load_success" or "ad_banner_load_failed". Constants that begin with
  // Param name values inside an event, not events.
  struct Event {
    static constexpr const char* AdImpression = "ad_impression";

    static constexpr const char* AdOpenAdLoad = "ad_openad_load";
    static constexpr const char* AdOpenAdLoadSuccess = "ad_openad_load_success";
    static constexpr const char* AdOpenAdLoadFailed = "ad_openad_load_failed";
    static constexpr const char* AdOpenAdShow = "ad_openad_show";
    static constexpr const char* AdOpenAdShowSuccess = "ad_openad_show_success";
    static constexpr const char* AdOpenAdShowFailed = "ad_openad_show_failed";
    static constexpr const char* AdOpenAdShowCompleted = "ad_openad_show_completed";

    static constexpr const char* AdBannerLoad = "ad_banner_load";
    static constexpr const char* AdBannerLoadSuccess = "ad_banner_load_success";
    static constexpr const char* AdBannerLoadFailed = "ad_banner_load_failed";
    static constexpr const char* AdBannerShow = "ad_banner_show";
    static constexpr const char* AdBannerShowSuccess = "ad_banner_show_success";
    static constexpr const char* AdBannerShowFailed = "ad_banner_show_failed";
    static constexpr const char* AdBannerShowCompleted = "ad_banner_show_completed";

    // Event texts shorten the format to "inters", while the user property and preference key spell
    // out "interstitial", so one cannot be derived from the other.
    static constexpr const char* AdIntersLoad = "ad_inters_load";
    static constexpr const char* AdIntersLoadSuccess = "ad_inters_load_success";
    static constexpr const char* AdIntersLoadFailed = "ad_inters_load_failed";
    static constexpr const char* AdIntersShow = "ad_inters_show";
    static constexpr const char* AdIntersShowSuccess = "ad_inters_show_success";
    static constexpr const char* AdIntersShowFailed = "ad_inters_show_failed";
    static constexpr const char* AdIntersShowCompleted = "ad_inters_show_completed";

    static constexpr const char* AdRewardLoad = "ad_reward_load";
    static constexpr const char* AdRewardLoadSuccess = "ad_reward_load_success";
    static constexpr const char* AdRewardLoadFailed = "ad_reward_load_failed";
    static constexpr const char* AdRewardShow = "ad_reward_show";
    static constexpr const char* AdRewardShowSuccess = "ad_reward_show_success";
    static constexpr const char* AdRewardShowFailed = "ad_reward_show_failed";
    static constexpr const char* AdRewardShowCompleted = "ad_reward_show_completed";

    // Native ads have no "show_completed" text, unlike the four formats above.
    static constexpr const char* AdNativeLoad = "ad_native_load";
    static constexpr const char* AdNativeLoadSuccess = "ad_native_load_success";
    static constexpr const char* AdNativeLoadFailed = "ad_native_load_failed";
    static constexpr const char* AdNativeShow = "ad_native_show";
    static constexpr const char* AdNativeShowSuccess = "ad_native_show_success";
    static constexpr const char* AdNativeShowFailed = "ad_native_show_failed";

    // Consent has two steps, "update" and "loadshow", each with a failed and a success text.
    static constexpr const char* UmpUpdate = "ump_update";
    static constexpr const char* UmpUpdateFailed = "ump_update_failed";
    static constexpr const char* UmpUpdateSuccess = "ump_update_success";
    static constexpr const char* UmpLoadShow = "ump_loadshow";
    static constexpr const char* UmpLoadShowFailed = "ump_loadshow_failed";
    static constexpr const char* UmpLoadShowSuccess = "ump_loadshow_success";

    static constexpr const char* AppLowMemory = "app_low_memory";
    static constexpr const char* AppSessionStart = "app_sesion_start";
    static constexpr const char* AppReviewShow = "app_review_show";
    static constexpr const char* AppReviewSubmit = "app_review_submit";
    static constexpr const char* AppReviewSuccess = "app_review_success";
    static constexpr const char* EventOtherGameClick = "other_game_click";

    // "name" and "status" are the same texts as in TrackingData::Params, but the duration differs:
    // "duration" here, "time_duration" there.
    static constexpr const char* ParamName = "name";
    static constexpr const char* ParamMessage = "message";
    static constexpr const char* ParamDuration = "duration";
    static constexpr const char* ParamStatus = "status";
    static constexpr const char* ParamCount = "count";
    static constexpr const char* ParamAdPlacement = "ad_placement";
    static constexpr const char* ParamAdPlatform = "ad_platform";
    static constexpr const char* ParamAdSource = "ad_source";
    static constexpr const char* ParamAdUnitName = "ad_unit_name";
    static constexpr const char* ParamAdFormat = "ad_format";
    static constexpr const char* ParamCurrency = "currency";
    static constexpr const char* ParamValue = "value";
  };
};
