// The cross-promotion icon on the real main menu, as a person sees it: the remote
// document ($GAME_REMOTE_CONFIG_URL) names two apps whose icons a loopback server holds; the menu shows the first, fetched through the
// download cache and decoded (headless as in the window), the next one 15 s later, and a
// tap opens the app's link.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/run_game.h"
#include "engine/codec/image_codec.h"
#include "engine/gfx/image.h"
#include "engine/window/window_test_util.h"
#include "sdk/net/EncryptionUtils.h"
#include "support/loopback_http.h"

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

// The two apps, their icons and the remote document naming them, on a loopback server.
struct PromoServer {
  loopback::HttpServer http;
  std::string alpha, beta;

  PromoServer() {
    engine::codec::InstallImageCodec();
    auto codec = engine::gfx::ImageCodec::Current();
    http.Set("/alpha.jpg", {200, *codec->EncodeJpg(Solid(300, 200, 230, 30, 30)), false});
    http.Set("/beta.jpg", {200, *codec->EncodeJpg(Solid(1000, 500, 30, 30, 230)), false});
    alpha = http.Url("/alpha.jpg");
    beta = http.Url("/beta.jpg");
    const std::string list = "[" + Record("Alpha", alpha, "https://example.test/alpha") + ", " +
                             Record("Beta", beta, "https://example.test/beta") + "]";
    http.Set("/remote.json", {200, nlohmann::json{{"cf_other_games", list}}.dump(), false});
  }
};

std::string RunPromo(const std::string& dir, const std::string& script, bool window, const std::string& remoteUrl,
                int& code) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/promo.script") << script;
  return RunGame(std::string(window ? "" : "--headless ") + "--script " + dir +
                     "/promo.script --window-size 540x960 --data-dir " + dir + "/data",
                 code, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_REMOTE_CONFIG_URL=" + remoteUrl);
}

class CrossPromotion : public ::testing::TestWithParam<bool> {};

TEST_P(CrossPromotion, TheMenuRotatesTheRemoteAppsWithTheirDownloadedIconsAndATapOpensTheLink) {
  const bool window = GetParam();
  PromoServer promo;
  ASSERT_TRUE(promo.http.ok());
  const std::string dir = TempDir(window ? "promo_window" : "promo_headless");
  const std::string shot = dir + "/menu.png";
  std::string script =
      "pref cf_show_daily_if_first 0\ndownloads\nwait-for MainScreen 40\nwait-for !SplashManager 40\nwait-for OtherGames 30\n"
      "show OtherGames/txtName\ndownloads\n";
  if (window) script += "seconds 0.5\nscreenshot " + shot + "\n";
  script += "seconds 15.5\nshow OtherGames/txtName\ndownloads\n"
            "seconds 15.5\nshow OtherGames/txtName\ntap OtherGames/btnGame\nseconds 1\n";
  int code = 0;
  const std::string out = RunPromo(dir, script, window, promo.http.Url("/remote.json"), code);
  ASSERT_EQ(code, 0) << out;
  const size_t first = out.find("OtherGames/txtName: \"Alpha\"");
  const size_t second = out.find("OtherGames/txtName: \"Beta\"", first);
  const size_t third = out.find("OtherGames/txtName: \"Alpha\"", second);
  EXPECT_TRUE(first != std::string::npos && second != std::string::npos && third != std::string::npos) << out;
  const size_t open = out.find("Application.OpenURL");
  ASSERT_NE(open, std::string::npos) << out;
  EXPECT_NE(out.substr(open, out.find('\n', open) - open).find("https://example.test/alpha"), std::string::npos)
      << "the tap opens the shown app's link";
  EXPECT_EQ(out.find("InValidType"), std::string::npos) << out;
  EXPECT_EQ(promo.http.Hits("/remote.json"), 1);
  // The tap is logged to the analytics service with the app's name.
  std::ifstream events(dir + "/data/analytics.jsonl");
  bool clicked = false;
  for (std::string line; std::getline(events, line);) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.value("name", "") == "other_game_click")
      clicked = j.contains("params") && j["params"].value("name", "") == "Alpha";
  }
  EXPECT_TRUE(clicked) << "other_game_click with name=Alpha in analytics.jsonl";

  // Each icon was fetched once (the second round shows it from memory), fitted into
  // 128 x 128 and cached: 300 x 200 to 128 x 85, up to 128 x 88; 1000 x 500 to 128 x 64.
  EXPECT_EQ(promo.http.Hits("/alpha.jpg"), 1);
  EXPECT_EQ(promo.http.Hits("/beta.jpg"), 1);
  EXPECT_EQ(CachedSize(dir + "/data", promo.alpha), (std::pair{128, 88}));
  EXPECT_EQ(CachedSize(dir + "/data", promo.beta), (std::pair{128, 64}));

  if (window) {
    window_test::Png png(shot);
    ASSERT_TRUE(png.ok());
    // The icon's button, top right of the home page: (430, 655) of 1080 x 1920, half size
    // here, 100 pixels square; the 128 x 88 icon keeps its shape, 100 x 69, inside it.
    const window_test::Rgba icon = png.At(485, 152);
    EXPECT_GT(icon.r, 170) << icon.r << "," << icon.g << "," << icon.b;
    EXPECT_LT(icon.g, 90);
    EXPECT_LT(icon.b, 90);
    const window_test::Rgba above = png.At(485, 152 - 42);
    EXPECT_FALSE(above.r > 170 && above.g < 90) << "the icon is not stretched to the square";
  }
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(FrontEnds, CrossPromotion, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Window" : "Headless"; });

}  // namespace
