/*
 * Checks small helpers on their own, without building the SDK: screen sizes, network names,
 * file-backed preferences, the banner height asked of Android, and SHA-256. The screen, network
 * and bridge tests set process-wide simulated state, call the helper and then reset that state,
 * since a leftover value would reach the next test. The preference tests work in a temporary
 * folder that their fixture creates and removes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sdk/config/CryptoDigest.h"
#include "sdk/config/FilePrefs.h"
#include "sdk/config/ScreenUtils.h"
#include "sdk/config/SdkUtils.h"
#include "sdk/config/Sha256.h"
#include "sdk/config/TavrikNativePlugin.h"
#include "sdk/support/sdk_fixture.h"

using namespace sdk_test;
namespace fs = std::filesystem;

namespace {

TEST(ScreenUtilsTest, DpToPixelsRoundsHalvesToEvenAndFixesUnknownDpi) {
  // Pixels are dp times dpi over 160, so 50 dp at 480 dpi is 150. At 160 dpi the two are equal,
  // which exposes the rounding: 2.5 becomes 2 and 3.5 becomes 4. A dpi of zero or below is
  // replaced, so both such rows give 82.
  struct Case {
    float dpi, dp;
    int px;
  } cases[] = {{480, 50, 150}, {0, 50, 82}, {-3, 50, 82}, {1, 160, 2}, {160, 2.5f, 2}, {160, 3.5f, 4}};
  for (const auto& c : cases) {
    engine::Device::SetScreen(1080, 1920, c.dpi);
    EXPECT_EQ(ScreenUtils::ConvertDpToPixel(c.dp), c.px) << c.dpi << " dpi, " << c.dp << " dp";
  }
  engine::Device::SetScreen(1080, 1920, 480);
  EXPECT_EQ(ScreenUtils::ConvertPixelToDp(150), 50);
  engine::Device::ResetForTests();
}

TEST(ScreenUtilsTest, TabletsHaveSidesCloserThan1To165) {
  // The longer side over the shorter decides: 2048 / 1536 is about 1.33 and counts as a tablet,
  // 1920 / 1080 is about 1.78 and does not.
  engine::Device::SetScreen(2048, 1536, 264);
  EXPECT_TRUE(ScreenUtils::IsTablet());
  engine::Device::SetScreen(1920, 1080, 420);
  EXPECT_FALSE(ScreenUtils::IsTablet());
  EXPECT_TRUE(ScreenUtils::IsLandscape());
  // A side of zero gives no usable ratio, and the answer has to be false.
  engine::Device::SetScreen(0, 1080, 420);
  EXPECT_FALSE(ScreenUtils::IsTablet());
  engine::Device::ResetForTests();
}

TEST(SdkUtilsTest, ReachabilityNames) {
  using engine::NetworkReachability;
  engine::Application::setInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_TRUE(SdkUtils::IsNetworkReachable());
  EXPECT_EQ(SdkUtils::GetInternetString(), "Carrier");
  engine::Application::setInternetReachability(NetworkReachability::NotReachable);
  EXPECT_FALSE(SdkUtils::IsNetworkReachable());
  EXPECT_EQ(SdkUtils::GetInternetString(), "NotConnect");
  engine::Application::ResetForTests();
  EXPECT_EQ(SdkUtils::GetInternetString(), "Wifi");
}

class FilePrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id separates runs at the same time, and the removal below clears what an earlier
    // run with the same id may have left.
    dir = fs::temp_directory_path() / ("fileprefs_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // The preferences live one level down, so a test can place a file outside their folder that
    // TearDown still removes.
    fs::create_directories(dir / "data");
    // The path is global to the process; TearDown puts this value back.
    saved = engine::Application::persistentDataPath();
    engine::Application::setPersistentDataPath((dir / "data").string());
  }
  void TearDown() override {
    engine::Application::setPersistentDataPath(saved);
    fs::remove_all(dir);
  }
  fs::path dir;
  std::string saved;
};

TEST_F(FilePrefsTest, StoresOneFilePerKeyAndAnswersTheDefaultForAMissingOne) {
  EXPECT_EQ(FilePrefs::GetString("x", "d"), "d");
  EXPECT_TRUE(FilePrefs::SetString("x", "h\xc3\xa9llo"));
  EXPECT_TRUE(fs::exists(dir / "data" / "tv_x"));
  EXPECT_EQ(FilePrefs::GetString("x", "d"), "h\xc3\xa9llo");
  EXPECT_TRUE(FilePrefs::SetString("x", ""));
  // A stored empty text is a value and not a missing key, so the default is not returned.
  EXPECT_EQ(FilePrefs::GetString("x", "d"), "");
  EXPECT_FALSE(fs::exists(dir / "data" / "tv_x.tmp"));
}

TEST_F(FilePrefsTest, RefusesKeysThatWouldLeaveTheFolder) {
  // Sits next to the data folder, where "../" would lead. The temporary stream closes at once, so
  // the text is on disk before the first key is tried.
  std::ofstream(dir / "secret") << "outside";
  LogCapture log;
  // Both kinds of slash are refused, even in "a/b", which would stay inside the folder, and so is
  // a bare "..". Reading such a key answers the default.
  for (const char* key : {"../secret", "/../../secret", "a/b", "a\\b", ".."}) {
    EXPECT_FALSE(FilePrefs::SetString(key, "x")) << key;
    EXPECT_EQ(FilePrefs::GetString(key, "d"), "d") << key;
  }
  std::ifstream in(dir / "secret");
  std::string text;
  in >> text;
  EXPECT_EQ(text, "outside");
  EXPECT_TRUE(log.Contains("FilePrefs:SetString: refused a key"));
  EXPECT_TRUE(FilePrefs::SetString("a.b", "ok")) << "a single dot is fine";
}

TEST(TavrikNativePluginTest, AdaptiveHeightIsKeptBetween50And15PercentOfTheScreen) {
  engine::Device::SetScreen(1080, 1920, 160);  // 1920 dp high: 15% is 288
  engine::AndroidBridge::ResetForTests();
  EXPECT_FLOAT_EQ(TavrikNativePlugin::GetAdmobAdaptiveBannerHeight(320), 50) << "no activity: the call fails";
  engine::AndroidBridge::SetCurrentActivity(true);
  int widthSeen = 0;
  // Answers by width, 400 above 500 dp and 62 otherwise, so the result also tells which width was
  // passed on.
  engine::AndroidBridge::SetStaticFloatMethod(TavrikNativePlugin::kBridgeClass, "getAdaptiveBannerHeight",
                                              [&](int w, bool) -> std::optional<float> {
                                                widthSeen = w;
                                                return w > 500 ? 400.0f : 62.0f;
                                              });
  EXPECT_FLOAT_EQ(TavrikNativePlugin::GetAdmobAdaptiveBannerHeight(320), 62);
  // Width 0 is replaced by the screen's 1080 dp, which makes the bridge answer 400, and that is
  // cut to 288.
  EXPECT_FLOAT_EQ(TavrikNativePlugin::GetAdmobAdaptiveBannerHeight(0), 288) << "capped at 15% of the screen";
  EXPECT_EQ(widthSeen, 1080) << "the screen width in dp below 1";
  engine::Device::SetScreen(1080, 200, 160);
  // 15% of 200 dp is 30, below the minimum, so the lower bound has the last word.
  EXPECT_FLOAT_EQ(TavrikNativePlugin::GetAdmobAdaptiveBannerHeight(320), 50) << "50 wins over a small 15%";
  // An exception from the bridge must not reach the caller; it ends in the minimum of 50, like a
  // failed call.
  engine::AndroidBridge::SetStaticFloatMethod(TavrikNativePlugin::kBridgeClass, "getAdaptiveBannerHeight",
                                              [](int, bool) -> std::optional<float> { throw std::runtime_error("jni"); });
  engine::Device::SetScreen(1080, 1920, 160);
  EXPECT_FLOAT_EQ(TavrikNativePlugin::GetAdmobAdaptiveBannerHeight(320), 50);
  TavrikNativePlugin::OpenWifiSetting();
  ASSERT_EQ(engine::AndroidBridge::startedActivities().size(), 1u);
  EXPECT_EQ(engine::AndroidBridge::startedActivities()[0].action, "android.settings.WIFI_SETTINGS");
  EXPECT_EQ(engine::AndroidBridge::startedActivities()[0].flags, 0x10000000);
  engine::AndroidBridge::ResetForTests();
  engine::Device::ResetForTests();
}

TEST(Sha256Test, MatchesTheStandardVectors) {
  EXPECT_EQ(Sha256::HexUpper(""), "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855");
  EXPECT_EQ(Sha256::HexUpper("abc"), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
  // These 56 characters fit one block of 64 bytes, but the padding byte and the 8-byte length no
  // longer do, so a second block is needed.
  EXPECT_EQ(Sha256::HexUpper("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1");
  // A million bytes are exactly 15625 blocks, so the padding fills a block of its own.
  EXPECT_EQ(Sha256::HexUpper(std::string(1000000, 'a')),
            "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0");
}

// The lengths where the padding moves to a second block, and a few blocks long, agree
// with libcrypto's digest.
TEST(Sha256Test, AgreesWithLibcryptoAtTheBlockEdges) {
  // 55 bytes plus 1 padding byte and 8 length bytes make exactly 64, so 56 is the first length
  // that spills over. 119 and 120 repeat this edge one block later.
  for (size_t n : {1u, 54u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 127u, 128u, 129u, 1000u}) {
    std::string text(n, '\0');
    // The pattern runs through all 256 byte values before repeating, including those above 127,
    // where a signed char could go wrong.
    for (size_t i = 0; i < n; ++i) text[i] = static_cast<char>((i * 131 + 7) & 0xff);
    const auto ours = Sha256::Digest(text);
    const auto theirs = ComputeDigest(DigestKind::Sha256, text);
    EXPECT_EQ(std::vector<uint8_t>(ours.begin(), ours.end()), theirs) << n << " bytes";
  }
}

}  // namespace
