// The cross-promotion icon on the real main menu, as a person sees it: the remote list
// names two apps whose icons a loopback server holds; the menu shows the first, fetched
// through the download cache and decoded (headless as in the window), the next one 15 s
// later, and a tap opens the app's link.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "app/run_game.h"
#include "engine/codec/image_codec.h"
#include "engine/gfx/image.h"
#include "engine/window/window_test_util.h"
#include "sdk/net/EncryptionUtils.h"
#include "sdk/support/loopback_http.h"

namespace {

engine::gfx::Image Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  engine::gfx::Image img;
  img.width = w;
  img.height = h;
  for (int i = 0; i < w * h; ++i) img.rgba.insert(img.rgba.end(), {r, g, b, 255});
  return img;
}

std::string Record(const std::string& name, const std::string& icon, const std::string& link) {
  return fmt::format(R"({{"name": "{}", "image_url": "{}", "link": "{}"}})", name, icon, link);
}

// The size of a cached picture, or 0 x 0 when it is not there or not a picture.
std::pair<int, int> CachedSize(const std::string& dataDir, const std::string& url) {
  const auto path = std::filesystem::path(dataDir) / "cached" / (EncryptionUtils::GenerateMD5(url) + "_128_128.jpg");
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto img = engine::gfx::ImageCodec::Current()->Decode(bytes);
  return img ? std::pair{img->width, img->height} : std::pair{0, 0};
}

class CrossPromotion : public ::testing::TestWithParam<bool> {};

TEST_P(CrossPromotion, TheMenuRotatesTheRemoteAppsWithTheirDownloadedIconsAndATapOpensTheLink) {
  const bool window = GetParam();
  engine::codec::InstallImageCodec();
  auto codec = engine::gfx::ImageCodec::Current();
  sdk_test::LoopbackHttp server;
  ASSERT_TRUE(server.ok());
  server.Set("/alpha.jpg", {200, *codec->EncodeJpg(Solid(300, 200, 230, 30, 30)), false});
  server.Set("/beta.jpg", {200, *codec->EncodeJpg(Solid(1000, 500, 30, 30, 230)), false});
  const std::string alpha = server.Url("/alpha.jpg"), beta = server.Url("/beta.jpg");
  const std::string list = "[" + Record("Alpha", alpha, "https://example.test/alpha") + ", " +
                           Record("Beta", beta, "https://example.test/beta") + "]";

  const std::string dir = TempDir(window ? "promo_window" : "promo_headless");
  std::filesystem::create_directories(dir);
  const std::string shot = dir + "/menu.png";
  {
    std::ofstream s(dir + "/promo.script");
    s << "pref cf_show_daily_if_first 0\n"
      << "pref tv_rc_cf_other_games " << list << "\n"
      << "wait-for MainScreen 40\nwait-for !SplashManager 40\nwait-for OtherGames 30\n"
      << "show OtherGames/txtName\ndownloads\n";
    if (window) s << "seconds 0.5\nscreenshot " << shot << "\n";
    s << "seconds 15.5\nshow OtherGames/txtName\ndownloads\n"
      << "seconds 15.5\nshow OtherGames/txtName\ntap OtherGames/btnGame\n";
  }
  int code = 0;
  const std::string out = RunGame(std::string(window ? "" : "--headless ") + "--script " + dir +
                                      "/promo.script --window-size 540x960 --data-dir " + dir + "/data",
                                  code);
  ASSERT_EQ(code, 0) << out;
  const size_t first = out.find("OtherGames/txtName: \"Alpha\"");
  const size_t second = out.find("OtherGames/txtName: \"Beta\"", first);
  const size_t third = out.find("OtherGames/txtName: \"Alpha\"", second);
  EXPECT_TRUE(first != std::string::npos && second != std::string::npos && third != std::string::npos) << out;
  EXPECT_NE(out.find("https://example.test/alpha"), std::string::npos) << "the tap opens the shown app's link\n" << out;
  EXPECT_EQ(out.find("InValidType"), std::string::npos) << out;

  // Each icon was fetched once (the second round shows it from memory), fitted into
  // 128 x 128 and cached: 300 x 200 to 128 x 85, up to 128 x 88; 1000 x 500 to 128 x 64.
  EXPECT_EQ(server.Hits("/alpha.jpg"), 1);
  EXPECT_EQ(server.Hits("/beta.jpg"), 1);
  EXPECT_EQ(CachedSize(dir + "/data", alpha), (std::pair{128, 88}));
  EXPECT_EQ(CachedSize(dir + "/data", beta), (std::pair{128, 64}));

  if (window) {
    window_test::Png png(shot);
    ASSERT_TRUE(png.ok());
    // The icon's button, top right of the home page: (430, 635) of 1080 x 1920, half size here.
    const window_test::Rgba icon = png.At(485, 162);
    EXPECT_GT(icon.r, 170) << icon.r << "," << icon.g << "," << icon.b;
    EXPECT_LT(icon.g, 90);
    EXPECT_LT(icon.b, 90);
  }
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(FrontEnds, CrossPromotion, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Window" : "Headless"; });

}  // namespace
