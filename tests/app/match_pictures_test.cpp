// The match as the window draws it: beds, doors and characters show their pictures
// where the map's data puts them, each as the picture atlas renders that entry alone,
// and no sprite falls back to its named placeholder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/boot.h"
#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/pictures.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/screen.h"
#include "engine/window/renderer.h"
#include "engine/window/window.h"
#include "engine/window/window_test_util.h"

using namespace engine;
using window_test::Png;
using window_test::Rgba;

namespace {

// The match window and the reference window share this size; otherwise the two screenshots could
// not be compared pixel by pixel.
constexpr int kW = 1080, kH = 960;

// A position in the map's own units, not in pixels.
struct Spot {
  float x, y;
};

class MatchPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    window_test::UseHeadlessDrivers();
    window_test::FreshWorld();
    dir_ = window_test::TempDir("match_pictures");
  }
  // World, screen and preferences are shared by the whole process, so they are reset here for the
  // tests that follow.
  void TearDown() override {
    World::Get().Reset();
    Screen::ResetForTests();
    PlayerPrefs::DeleteAll();
    std::filesystem::remove_all(dir_);
  }
  std::string dir_;
};

TEST_F(MatchPictures, BedsDoorsAndCharactersShowTheirPicturesWhereTheMapPutsThem) {
  std::vector<std::string> missing;
  int mapIndex = -1;
  std::vector<int> claimed;
  // Reads the facts of the match from its log, so it must listen before Boot. The offsets skip the
  // fixed text: " on map " has 8 characters and "match: room " has 12. atoi stops at the first
  // non-digit, so "match: room 3 claimed by a rival" gives 3.
  auto sink = Log::Listen([&](LogLevel, std::string_view m) {
    if (m.starts_with("no picture for ")) missing.emplace_back(m);
    if (auto at = m.find(" on map "); m.starts_with("match: loaded ") && at != std::string_view::npos)
      mapIndex = std::atoi(std::string(m.substr(at + 8)).c_str());
    if (m.starts_with("match: room ") && m.ends_with(" claimed by a rival"))
      claimed.push_back(std::atoi(std::string(m.substr(12)).c_str()));
  });
  // Fixes the random draws before the match is set up, so each run plays the same one.
  Random::Seed(3);
  app::Options opt;
  opt.match = match_runner::MatchChoice{GameEnum::GameMode::Survivor, 1};
  ASSERT_EQ(app::Boot(opt), 0);

  // 25 s of the match: the rivals lie in their beds.
  window::WindowOptions o;
  o.width = kW;
  o.height = kH;
  o.pace = false;
  o.audio = false;
  // 750 steps of 1/30 s make the 25 s; with pacing off they need not take that long in real time.
  o.frames = 750;
  o.screenshotPath = dir_ + "/frame.png";
  ASSERT_EQ(window::RunWindowed(o, [] {
              World::Get().StepFrame(1.0f / 30);
              return true;
            }),
            0);
  // The listener writes to local variables and must not record what the reference window logs
  // later.
  sink.Disconnect();
  EXPECT_TRUE(missing.empty()) << missing.front();
  ASSERT_GE(mapIndex, 0);
  ASSERT_FALSE(claimed.empty());
  // Held in a variable of its own, so that the drawing of the reference pictures below does not
  // replace the commands under test.
  const gfx::DrawList frame = gfx::CurrentFrame();
  Png shot(o.screenshotPath);
  ASSERT_TRUE(shot.ok());

  // The index is padded to two digits: map 3 is read from map_03.json.
  std::ifstream in(fmt::format("{}/maps/map_{:02d}.json", GAME_SOURCE_ASSETS, mapIndex));
  const auto map = nlohmann::json::parse(in);
  // Filled in room order. The index of a bed is later compared with the claimed room numbers,
  // which holds as long as each room has one bed.
  std::vector<Spot> beds, doors;
  for (const auto& room : map["rooms"])
    for (const auto& t : room["tiles"]) {
      const Spot s{t["x"].get<float>(), t["y"].get<float>()};
      if (t["kind"] == "bed") beds.push_back(s);
      if (t["kind"] == "door") doors.push_back(s);
    }

  // The commands of the frame at a map spot whose sprite names start so (or, with
  // `whole`, are so).
  auto at = [&](Spot s, std::string_view prefix, bool whole = false) {
    // A sprite belongs to a spot when its centre is less than 0.6 units away on both axes: for x =
    // -50, between -50.6 and -49.4.
    std::vector<const gfx::DrawCmd*> out;
    for (const gfx::DrawCmd& c : frame.commands())
      if (c.kind == gfx::Kind::Sprite && c.space == gfx::Space::World &&
          (whole ? gfx::SpriteName(c.sprite) == prefix : gfx::SpriteName(c.sprite).starts_with(prefix)) &&
          std::fabs(c.center.x - s.x) < 0.6f &&
          std::fabs(c.center.y - s.y) < 0.6f)
        out.push_back(&c);
    return out;
  };

  // Each picture drawn alone through the same camera, by a window of the same size.
  window::WindowOptions ro;
  ro.width = kW;
  ro.height = kH;
  ro.hidden = true;
  auto alone = window::Window::Open(ro);
  ASSERT_NE(alone, nullptr);
  ASSERT_TRUE(alone->renderer().atlas().fontOpen()) << "the emoji font is installed (scripts/setup)";
  // Converts the colour from 0..1 to 0..255 with rounding, so 0.5 becomes 128.
  const Rgba clear{static_cast<int>(std::lround(ro.clearColor.r * 255)),
                   static_cast<int>(std::lround(ro.clearColor.g * 255)),
                   static_cast<int>(std::lround(ro.clearColor.b * 255)), 255};
  int checked = 0;
  // An ASSERT in here leaves only the lambda; the calling test goes on with the next picture.
  auto expectPicture = [&](const gfx::DrawCmd& c, const std::string& what) {
    const std::string name(gfx::SpriteName(c.sprite));
    ASSERT_NE(gfx::Pictures().Find(name), nullptr) << what << ": " << name;
    gfx::DrawList one;
    one.SetCamera(frame.camera());
    // Camera, centre, size, colour, layer and rotation are those of the match, so the picture
    // lands on the same pixels as in the full frame.
    one.Sprite(gfx::Space::World, c.sprite, c.center, c.size, c.color, {c.layer, c.order}, c.rotation);
    alone->Draw(one);
    const std::string path = dir_ + "/alone.png";
    ASSERT_TRUE(alone->SaveScreenshot(path));
    alone->Present();
    Png ref(path);
    int painted = 0;
    const float share = window_test::Agreement(shot, ref, clear, painted);
    // A picture outside the view proves nothing and is not counted; the minimum for `checked`
    // further down keeps the test from passing with everything off the screen.
    if (painted == 0) return;  // off the screen
    ++checked;
    EXPECT_GT(painted, 300) << what << " (" << name << ") is drawn at a readable size";
    // The share need not be 1, since other sprites of the full frame may cover part of the
    // picture.
    EXPECT_GT(share, 0.6f) << what << " (" << name << ") at " << c.center.x << ", " << c.center.y;
  };

  for (size_t i = 0; i < beds.size(); ++i) {
    const auto bed = at(beds[i], "item_computer_");
    ASSERT_EQ(bed.size(), 1u) << "the bed of room " << i;
    const auto sleeper = at(beds[i], "skin_");
    // A claimed room must show exactly one character on its bed, and an unclaimed room none.
    const bool rival = std::find(claimed.begin(), claimed.end(), static_cast<int>(i)) != claimed.end();
    EXPECT_EQ(sleeper.size(), rival ? 1u : 0u) << "who lies in the bed of room " << i;
    // A bed under a sleeper shows the sleeper.
    if (sleeper.empty()) expectPicture(*bed[0], fmt::format("the bed of room {}", i));
    else expectPicture(*sleeper[0], fmt::format("the rival in room {}", i));
  }
  for (size_t i = 0; i < doors.size(); ++i) {
    const auto door = at(doors[i], "Door", true);
    ASSERT_EQ(door.size(), 1u) << "the door of room " << i;
    // A shielded door shows its shield over it.
    const auto shield = at(doors[i], "ShieldDoor", true);
    if (shield.empty()) expectPicture(*door[0], fmt::format("the door of room {}", i));
    else expectPicture(*shield[0], fmt::format("the shield on the door of room {}", i));
  }
  EXPECT_GE(checked, 4) << "the camera shows some of the rooms";

  // The player, in the middle of the view.
  const Spot mid{frame.camera().center.x, frame.camera().center.y};
  // The player is looked for at the centre of the camera, and exactly one character may stand
  // there.
  const auto player = at(mid, "skin_");
  ASSERT_EQ(player.size(), 1u);
  expectPicture(*player[0], "the player");
}

}  // namespace
