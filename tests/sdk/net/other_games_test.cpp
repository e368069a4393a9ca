#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/scene_producers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_factory.h"
#include "support/analytics_spy.h"
#include "sdk/net/OtherGames.h"
#include "sdk/support/net_fixture.h"
#include "sdk/support/sdk_fixture.h"

using namespace sdk_test;

namespace {

// Adds a scripted analytics service to the network fixture. The same service supplies the remote
// list and receives the click events.
class OtherGamesTest : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    // With no delay the scripted answer is ready within a few frames.
    script.answerDelay = 0;
    service = std::make_shared<engine::SimulatedAnalyticsService>(script);
    analytics_spy::Build(service);
    remote->firebaseManager = engine::FindObjectOfType<FirebaseManager>(true);
    server.Set("/a.jpg", {200, Jpg(256, 256)});
    server.Set("/b.jpg", {200, Jpg(300, 200)});
  }
  void TearDown() override {
    // The analytics objects go first, while the service they were built with still exists. The
    // clients and the recorder are process-wide and are cleared last, so the next test does not
    // find this one's events.
    analytics_spy::Root().reset();
    NetFixture::TearDown();
    service.reset();
    engine::ResetServiceClients();
    engine::ServiceRecorder::Get().Clear();
  }
  // The remote-config service's value for the next fetch, as a server would send it.
  void SetRemote(const std::string& key, const std::string& value) {
    // Keys add up in the script member, and the service is handed the whole script again after a
    // change.
    script.serverValues[key] = value;
    service->SetScript(script);
  }
  void AnswerRemote() {
    // The state is an optional: unset until the fetch has answered, then true or false. Waiting
    // for has_value ends on a failure too, so the success is checked separately.
    ASSERT_TRUE(engine::World::Get().StepUntil([] { return RemoteConfigManager::IsInitialized().has_value(); }, 5,
                                               1.0f / 30.0f));
    ASSERT_EQ(RemoteConfigManager::IsInitialized(), true);
  }
  // Builds one list entry as JSON text without escaping, so the arguments must not contain quotes
  // or backslashes. An empty image stays empty and does not turn into the server's bare address.
  std::string Record(const std::string& name, const std::string& image, const std::string& link) const {
    return R"({"name":")" + name + R"(","image_url":")" + (image.empty() ? "" : server.Url(image)) +
           R"(","link":")" + link + R"("})";
  }
  // The widget on a canvas, then remote configuration's fetch until it has answered.
  void Make() {
    // The widget exists before the fetch starts, so it has to pick up the list when the answer
    // arrives. The last test uses the opposite order.
    auto* canvas = engine::ui::CreateCanvas("Canvas");
    widget = OtherGames::Create(canvas->gameObject());
    remote->Initialize();
    AnswerRemote();
  }
  void Frames(int n) { engine::World::Get().StepFrames(n, 1.0f / 30.0f); }
  std::string Name() const { return widget->_txtName->text(); }

  engine::SimulatedAnalyticsScript script;
  std::shared_ptr<engine::SimulatedAnalyticsService> service;
  OtherGames* widget = nullptr;
};

TEST_F(OtherGamesTest, AnEmptyListNeverShowsTheWidget) {
  SetRemote("cf_other_games", "");
  Make();
  // Some frames pass after the answer, so a widget that appears late would be noticed too.
  Frames(5);
  EXPECT_FALSE(widget->gameObject()->activeSelf());
  EXPECT_FALSE(widget->isInitialized());
}

TEST_F(OtherGamesTest, RecordsWithoutALinkOrImageAreSkippedAndTheRestRotateEveryFifteenRealSeconds) {
  // Two of the five entries are usable. The unusable ones stand between them, so Beta at index 1
  // proves that they were skipped and did not end the reading.
  SetRemote("cf_other_games", "[" + Record("Alpha", "/a.jpg", "https://example.test/alpha") + "," +
                                   Record("NoImage", "", "https://example.test/x") + "," +
                                   Record("NoLink", "/a.jpg", "") + "," + R"("not an object",)" +
                                   Record("Beta", "/b.jpg", "https://example.test/beta") + "]");
  Make();
  Frames(2);
  ASSERT_TRUE(widget->gameObject()->activeSelf());
  ASSERT_EQ(widget->games().size(), 2u);
  EXPECT_EQ(widget->games()[1].name, "Beta");
  EXPECT_EQ(Name(), "Alpha");
  ASSERT_TRUE(Until([&] { return widget->games()[0].texture != nullptr; }));
  EXPECT_EQ(widget->games()[0].texture->width, 128);
  EXPECT_EQ(widget->_gameIcon->sprite(), OtherGames::IconSprite(widget->games()[0]));
  ASSERT_TRUE(engine::gfx::PictureOf(engine::gfx::InternSprite(widget->_gameIcon->sprite())));

  // 14.9 s after the first show: still Alpha; past 15 s: Beta, then back to Alpha.
  const float shownAt = engine::Time::realtimeSinceStartup();
  // Stops at the first 0.1 s frame past 14.5 s. The half second left over makes room for the
  // frames that ran between the first show and the reading of shownAt.
  engine::World::Get().StepUntil([&] { return engine::Time::realtimeSinceStartup() > shownAt + 14.5f; }, 20, 0.1f);
  EXPECT_EQ(Name(), "Alpha");
  engine::World::Get().StepUntil([&] { return Name() == "Beta"; }, 1, 0.1f);
  EXPECT_EQ(Name(), "Beta");
  ASSERT_TRUE(Until([&] { return widget->games()[1].texture != nullptr; }));
  // The 300 x 200 picture is fitted to 128 wide: 200 x 128 / 300 is 85.33, rounded to 85 and then
  // up to 88.
  EXPECT_EQ(widget->games()[1].texture->height, 88);
  engine::World::Get().StepUntil([&] { return Name() == "Alpha"; }, 16, 0.1f);
  EXPECT_EQ(Name(), "Alpha");
  EXPECT_EQ(server.Hits("/a.jpg"), 1) << "a stored icon is shown again without a download";
}

TEST_F(OtherGamesTest, ABadRecordIsSkippedAloneAndTheRecordsAfterItStay) {
  LogCapture log;
  // First a record without "image_url", then one without "name" (an empty name), a
  // number, then a good one.
  SetRemote("cf_other_games", std::string("[") + R"({"name":"NoIcon","link":"https://example.test/n"},)" +
                                   Record("Alpha", "/a.jpg", "https://example.test/alpha") + "," +
                                   R"({"image_url":"x","link":"y"}, 7,)" +
                                   Record("Beta", "/b.jpg", "https://example.test/beta") + "]");
  Make();
  Frames(2);
  EXPECT_TRUE(widget->gameObject()->activeSelf());
  ASSERT_EQ(widget->games().size(), 3u);
  EXPECT_EQ(widget->games()[0].name, "Alpha");
  EXPECT_EQ(widget->games()[1].name, "");
  EXPECT_EQ(widget->games()[2].name, "Beta");
  EXPECT_TRUE(log.Contains("OtherGames: skipped 2 entry(ies)"));
  EXPECT_FALSE(log.Contains("Init failed"));
}

TEST_F(OtherGamesTest, OfflineShowsTheNameWithoutAnIconAndFetchesItAgainNextTime) {
  SetRemote("cf_other_games", "[" + Record("Alpha", "/a.jpg", "https://example.test/alpha") + "]");
  // The list still arrives while offline because the remote-config service is simulated. Only the
  // icon download depends on this setting.
  engine::Application::setInternetReachability(engine::NetworkReachability::NotReachable);
  Make();
  Frames(4);
  EXPECT_EQ(Name(), "Alpha");
  EXPECT_FALSE(widget->games()[0].texture);
  // Being offline does not count as a finished attempt, so the flag stays false and the next show
  // tries again.
  EXPECT_FALSE(widget->games()[0].IsImageLoaded);
  EXPECT_FALSE(widget->isLoading());
  engine::Application::setInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  // 155 frames of 0.1 s are 15.5 s, just past the 15 s period. With a single game, the next one
  // shown is the same game.
  engine::World::Get().StepFrames(155, 0.1f);  // the next show, 15 s later
  ASSERT_TRUE(Until([&] { return widget->games()[0].texture != nullptr; }));
  EXPECT_EQ(server.Hits("/a.jpg"), 1);
}

TEST_F(OtherGamesTest, AFailedIconIsNotRetriedAndTheRotationWaitsWhileAnIconLoads) {
  DownloadManager::HttpSettings().connectTimeoutSeconds = 1;
  DownloadManager::HttpSettings().totalTimeoutSeconds = 1;
  server.Set("/stall.jpg", {200, "", true});
  SetRemote("cf_other_games", "[" + Record("Stalled", "/stall.jpg", "https://example.test/s") + "," +
                                   Record("Beta", "/missing.jpg", "https://example.test/beta") + "]");
  Make();
  Frames(2);
  EXPECT_EQ(Name(), "Stalled");
  EXPECT_TRUE(widget->isLoading());
  // 20 s of game frames pass in far less than the 1 s time-out: the rotation holds.
  engine::World::Get().StepFrames(200, 0.1f);
  EXPECT_TRUE(widget->isLoading());
  EXPECT_EQ(Name(), "Stalled");
  ASSERT_TRUE(Until([&] { return !widget->isLoading(); }, 8)) << "the stalled icon ends by its time-out";
  // The flag records that the attempt has ended, not that a picture exists. This keeps the failed
  // icon from being requested again.
  EXPECT_TRUE(widget->games()[0].IsImageLoaded);
  engine::World::Get().StepUntil([&] { return Name() == "Beta"; }, 16, 0.1f);
  // The server has no reply set for this icon, so its download fails. The wait is needed because
  // the rotation holds while an icon loads.
  ASSERT_TRUE(Until([&] { return !widget->isLoading(); }, 8));
  engine::World::Get().StepUntil([&] { return Name() == "Stalled"; }, 16, 0.1f);
  EXPECT_EQ(Name(), "Stalled");
  EXPECT_FALSE(widget->isLoading());
  EXPECT_EQ(server.Hits("/stall.jpg"), 1) << "a failed icon is not fetched again";
  EXPECT_EQ(server.Hits("/missing.jpg"), 1);
}

TEST_F(OtherGamesTest, TheDownloadedIconIsDrawnWithTheAppsName) {
  engine::ui::Install();
  // The producer is registered beyond this test's own objects, so its number is kept and used to
  // unregister it at the end.
  const int producer = engine::gfx::RegisterUiProducer();
  SetRemote("cf_other_games", "[" + Record("Alpha", "/a.jpg", "https://example.test/alpha") + "]");
  Make();
  ASSERT_TRUE(Until([&] { return !widget->games().empty() && widget->games()[0].texture != nullptr; }));
  // One more frame runs after the texture arrives, so the widget can put it on the icon before the
  // draw list is collected.
  Frames(1);
  engine::gfx::DrawList& list = engine::gfx::CollectFrame();
  // Interning the same sprite gives the number the draw commands carry, which makes the comparison
  // below possible.
  const engine::gfx::SpriteId icon = engine::gfx::InternSprite(OtherGames::IconSprite(widget->games()[0]));
  bool iconDrawn = false, nameDrawn = false;
  for (const auto& c : list.commands()) {
    // The alpha test leaves out an icon that is drawn faded or invisible.
    iconDrawn |= c.kind == engine::gfx::Kind::Sprite && c.sprite == icon && c.color.a == 1;
    nameDrawn |= list.TextOf(c) == "Alpha";
  }
  EXPECT_TRUE(iconDrawn);
  EXPECT_TRUE(nameDrawn);
  EXPECT_EQ(engine::gfx::PictureOf(icon)->width, 128);
  engine::gfx::UnregisterProducer(producer);
}

TEST_F(OtherGamesTest, ATapLogsTheClickToAnalyticsOnlyAndOpensTheLink) {
  SetRemote("cf_other_games", "[" + Record("Alpha", "/a.jpg", "https://example.test/alpha") + "]");
  Make();
  Frames(2);
  // The click handler is invoked directly, so no pointer input or layout is involved.
  widget->_btnGame->onClick.Invoke();
  const auto sent = analytics_spy::Sent("analytics", "other_game_click");
  ASSERT_EQ(sent.size(), 1u);
  // value() gives the empty text when the key is missing, so a lost parameter shows as a failed
  // comparison and not as an exception.
  EXPECT_EQ(sent[0]["params"].value("name", ""), "Alpha");
  EXPECT_TRUE(analytics_spy::Sent("attribution", "other_game_click").empty()) << "analytics only";
  // Asserted first because back() on an empty list is undefined.
  ASSERT_FALSE(engine::Application::openedUrls().empty());
  EXPECT_EQ(engine::Application::openedUrls().back(), "https://example.test/alpha");
}

TEST_F(OtherGamesTest, AListReadAfterTheFetchHasAnsweredIsReadAtStart) {
  SetRemote("cf_other_games", "[" + Record("Alpha", "/a.jpg", "https://example.test/alpha") + "]");
  // The fetch has answered before the widget exists, so no later answer will wake it. It has to
  // find the stored list by itself when it starts.
  remote->Initialize();
  AnswerRemote();
  auto* canvas = engine::ui::CreateCanvas("Canvas");
  widget = OtherGames::Create(canvas->gameObject());
  Frames(2);
  EXPECT_TRUE(widget->isInitialized());
  EXPECT_EQ(Name(), "Alpha");
}

}  // namespace
