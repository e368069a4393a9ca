/*
 * Checks the static answers of DataSdkManager against settings and stored preferences, and the
 * readers that turn JSON assets into settings. Wake creates the manager with chosen settings;
 * destroying it and waking another stands for a new run, because the preferences stay. The
 * settings tests need no manager and check the parsed fields together with the log lines about
 * refused ones.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "sdk/support/sdk_fixture.h"

using namespace sdk_test;
using engine::PlayerPrefs;

namespace {

class DataSdkManagerTest : public SdkFixture {
 protected:
  // The object outlives the inner block so that it can be woken afterwards. Its settings are
  // attached while the build scope is open, so the manager's start-up code finds them in place.
  DataSdkManager* Wake(SdkSettings s = {}) {
    engine::GameObject* d = nullptr;
    {
      engine::BuildScope scope;
      d = engine::GameObject::Create("data");
      auto* m = d->AddComponent<DataSdkManager>();
      m->sdkSettings = std::make_shared<SdkSettings>(s);
    }
    engine::BuildScope::Wake(d);
    return DataSdkManager::Instance();
  }
};

TEST_F(DataSdkManagerTest, FirstRunCreatesA32HexUserIdAndTheNextRunIsNotFirst) {
  auto* m = Wake();
  EXPECT_TRUE(DataSdkManager::IsFirstOpen());
  std::string id = PlayerPrefs::GetString(Keys::Prefs::UserId);
  ASSERT_EQ(id.size(), 32u);
  // isxdigit accepts small letters too, so they are excluded separately. The cast is needed
  // because a negative char is undefined for these functions.
  for (char c : id) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) && !std::islower(static_cast<unsigned char>(c)));
  // Ends the first run; the stored id stays, so the second Wake finds it and keeps it.
  engine::DestroyImmediate(m->gameObject());
  Wake();
  EXPECT_FALSE(DataSdkManager::IsFirstOpen());
  EXPECT_EQ(PlayerPrefs::GetString(Keys::Prefs::UserId), id);
}

TEST_F(DataSdkManagerTest, AdRemovalSparesRewardedAdsWithTheDefaultSettings) {
  Wake();
  EXPECT_FALSE(DataSdkManager::IsRemoveInters());
  DataSdkManager::SetRemoveAd(true);
  EXPECT_EQ(PlayerPrefs::GetInt(Keys::Prefs::RemoveAdPack), 1);
  EXPECT_TRUE(DataSdkManager::IsRemoveOpenAd());
  EXPECT_TRUE(DataSdkManager::IsRemoveBanner());
  EXPECT_TRUE(DataSdkManager::IsRemoveInters());
  EXPECT_TRUE(DataSdkManager::IsRemoveNative());
  // Rewarded ads stay available after ad removal while the other four formats go.
  EXPECT_FALSE(DataSdkManager::IsRemoveReward());
}

TEST_F(DataSdkManagerTest, TheRemoteSwitchRemovesInterstitialsForEveryone) {
  Wake();
  // Written as a stored copy from an earlier fetch. No removal was bought here, so the switch
  // alone decides, and it affects only its own format.
  SetRemote("ad_inters_active", "false");
  EXPECT_TRUE(DataSdkManager::IsRemoveInters());
  EXPECT_FALSE(DataSdkManager::IsRemoveBanner()) << "no stored copy: the switch defaults to active";
}

TEST_F(DataSdkManagerTest, SessionTimeOutBelowTenMeansHalfAnHour) {
  // Ten is the smallest value taken as it stands; 0 and 9 both give 1800 seconds.
  for (auto [stored, expected] : {std::pair{0, 1800}, {9, 1800}, {10, 10}, {600, 600}}) {
    SdkSettings s;
    s.SESSION_TIME_OUT = stored;
    auto* m = Wake(s);
    EXPECT_EQ(DataSdkManager::Analytics::SessionTimeOut(), expected) << stored;
    // Clears the way for the next round's manager, which has to answer with its own settings.
    engine::DestroyImmediate(m->gameObject());
  }
}

TEST_F(DataSdkManagerTest, WithoutSettingsTheUnitListsAreEmptyAndTheDefaultsAnswer) {
  // Wake is not called in this test, so the static getters have to answer with no settings
  // attached.
  EXPECT_TRUE(DataSdkManager::Applovin::AdUnits().empty());
  EXPECT_TRUE(DataSdkManager::IsSdkAutoInit());
  EXPECT_EQ(DataSdkManager::IaaSettings::BannerCoverCanvasOrder(), 499);
  EXPECT_FALSE(DataSdkManager::IsRemoveAd());
}

TEST_F(DataSdkManagerTest, TheLoadingOverlayIsMadeFromItsTemplateOnlyWhenBothExist) {
  SdkSettings s;
  s.SPLASH_LOADING_LITE_PREFAB = "Overlay";
  Wake(s);
  DataSdkManager::PreloadPrefabResources();
  EXPECT_EQ(DataSdkManager::IaaSettings::LiteSplashLoading(), nullptr) << "no template of that name";
  engine::Templates::Register("Overlay", [](engine::GameObject& root) { root.AddComponent<SplashLoadingLite>(); });
  // The earlier miss is not remembered: a second call tries again and finds the template
  // registered since. The overlay is created inactive.
  DataSdkManager::PreloadPrefabResources();
  ASSERT_NE(DataSdkManager::IaaSettings::LiteSplashLoading(), nullptr);
  EXPECT_FALSE(DataSdkManager::IaaSettings::LiteSplashLoading()->gameObject()->activeSelf());
}

TEST(SdkSettingsTest, JsonFieldsOfTheWrongKindKeepTheirDefaults) {
  LogCapture log;
  // Mixes good and bad fields. "yes" is no boolean, so SDK_AUTO_INIT keeps true. Networks may be
  // given by name or number, 2 being IronSource, and an unknown name leaves None. The bare 5 in
  // the unit list is skipped and reported by its index, 1, leaving one unit.
  auto s = SdkSettings::FromJson(nlohmann::json::parse(R"({
      "SDK_AUTO_INIT": "yes", "SESSION_TIME_OUT": 60, "BANNER_NETWORK": "AppLovin", "INTERS_NETWORK": 2,
      "REWARD_NETWORK": "Nowhere", "BANNER_COVER_COLOR": [1, 0, 0, 0.5],
      "APPLOVIN_AD_UNIT": [{"Name": "a", "AdUnitIdAndroid": "x", "Type": "Reward", "MaxRetryAttempts": 3}, 5]})"),
                                 "sdk_settings");
  EXPECT_TRUE(s.SDK_AUTO_INIT);
  EXPECT_EQ(s.SESSION_TIME_OUT, 60);
  EXPECT_EQ(s.BANNER_NETWORK, AdNetwork::AppLovin);
  EXPECT_EQ(s.INTERS_NETWORK, AdNetwork::IronSource);
  EXPECT_EQ(s.REWARD_NETWORK, AdNetwork::None);
  EXPECT_FLOAT_EQ(s.BANNER_COVER_COLOR.a, 0.5f);
  ASSERT_EQ(s.APPLOVIN_AD_UNIT.size(), 1u);
  EXPECT_EQ(s.APPLOVIN_AD_UNIT[0].Type, AdUnitType::Reward);
  EXPECT_EQ(s.APPLOVIN_AD_UNIT[0].MaxRetryAttempts, 3);
  EXPECT_TRUE(log.Contains("sdk_settings: field 'SDK_AUTO_INIT'"));
  EXPECT_TRUE(log.Contains("field 'REWARD_NETWORK'"));
  EXPECT_TRUE(log.Contains("APPLOVIN_AD_UNIT[1]"));
}

TEST(SdkSettingsTest, TheShippedAssetsRead) {
  // Opened before loading because the last check relies on it: a complaint from either reader
  // would appear under the tag searched for there.
  LogCapture log;
  auto s = SdkSettings::Load("sdk/sdk_settings");
  EXPECT_FALSE(s.APPLOVIN_AD_UNIT.empty());
  EXPECT_TRUE(s.APPSFLYER_DEV_KEY.empty()) << "keys are settings, empty unless set for a build";
  auto d = RemoteConfigDefaultSettings::Load("sdk/remote_config_defaults");
  EXPECT_FALSE(d.remoteDefaults.empty());
  EXPECT_FALSE(log.Contains("[TavrikSDK]"));
}

}  // namespace
