/*
 * Loads picture tables from JSON and checks the rows, colours, radii and poses that come out, then
 * evaluates poses at chosen moments. Faulty JSON content throws with a message naming the place,
 * while LoadFile reports a broken or missing file by returning false. Lookups by sprite id also
 * log and count names that have no row. The pose checks need no table, since EvaluatePose works
 * from a style and times alone.
 */
#include "engine/gfx/pictures.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"

using namespace engine;
using namespace engine::gfx;

namespace {

// bed sets nothing but its emoji and so shows the defaults. btn names its colour and radius
// through look, tile writes its colour out and leaves the radius to the default, and gun fills in
// the remaining fields.
nlohmann::json Table() {
  return nlohmann::json::parse(R"({
    "look": {"palette": {"good": "#40c060"}, "radii": {"default": 0.2, "button": 0.4}},
    "poses": {"Run": {"kind": "bob", "amount": 0.1, "speed": 2}, "attack": {"kind": "squash", "amount": 0.3}},
    "pictures": {
      "bed": {"emoji": "🛏️"},
      "btn": {"back": "round", "backColor": "good", "radius": "button"},
      "tile": {"back": "round", "backColor": "#102030"},
      "gun": {"emoji": "🔫", "size": 0.5, "flip": true, "tint": "#ff000080", "offset": [0.1, -0.2], "turn": 30}
    }
  })");
}

// The tolerance of 0.01 is wider than two steps of an 8-bit channel (2 / 255 is about 0.008), so
// rounding in the conversion does not matter.
bool Near(Color a, Color b) {
  return std::fabs(a.r - b.r) < 0.01f && std::fabs(a.g - b.g) < 0.01f && std::fabs(a.b - b.b) < 0.01f &&
         std::fabs(a.a - b.a) < 0.01f;
}

TEST(Pictures, RowsTakeTheirFieldsPaletteAndRadii) {
  PictureTable t;
  t.LoadJson(Table());
  const Picture* bed = t.Find("bed");
  ASSERT_NE(bed, nullptr);
  EXPECT_EQ(bed->emoji, "🛏️");
  EXPECT_FLOAT_EQ(bed->size, 1);
  EXPECT_EQ(bed->back, Backdrop::None);
  const Picture* btn = t.Find("btn");
  // #40c060 is 64, 192, 96 in decimal, and a colour written without alpha is opaque.
  EXPECT_TRUE(Near(btn->backColor, {64 / 255.0f, 192 / 255.0f, 96 / 255.0f, 1}));
  EXPECT_FLOAT_EQ(btn->radius, 0.4f);
  EXPECT_FLOAT_EQ(t.Find("tile")->radius, 0.2f);  // a round backdrop takes the default radius
  const Picture* gun = t.Find("gun");
  EXPECT_TRUE(gun->flip);
  EXPECT_FLOAT_EQ(gun->size, 0.5f);
  EXPECT_FLOAT_EQ(gun->turn, 30);
  EXPECT_FLOAT_EQ(gun->offset.y, -0.2f);
  EXPECT_TRUE(Near(gun->tint, {1, 0, 0, 128 / 255.0f}));
  EXPECT_EQ(t.Find("nothing"), nullptr);
  EXPECT_TRUE(Near(t.PaletteColor("good"), btn->backColor));
  // An unknown name gives white instead of an error here, whereas a row that names an unknown
  // colour is refused on loading. A hex text is accepted in place of a name.
  EXPECT_TRUE(Near(t.PaletteColor("unknown"), {1, 1, 1, 1}));
  EXPECT_TRUE(Near(t.PaletteColor("#ff000080"), {1, 0, 0, 128 / 255.0f}));
  // Clip names are matched without regard to case.
  EXPECT_EQ(t.PoseOf("run").kind, PoseKind::Bob);
  EXPECT_EQ(t.PoseOf("ATTACK").kind, PoseKind::Squash);
  EXPECT_EQ(t.PoseOf("idle").kind, PoseKind::Still);
}

TEST(Pictures, ABadRowNamesItselfAndABrokenFileLeavesTheTableEmpty) {
  // Each pair holds a document and a piece of text its error must contain, so the test checks that
  // the message leads to the faulty entry and not merely that something was thrown.
  const std::pair<const char*, const char*> bad[] = {
      {R"({"pictures": {"a": {"back": "star"}}})", "pictures.a"},
      {R"({"pictures": {"a": {"back": "rect", "backColor": "nope"}}})", "no colour 'nope'"},
      {R"({"pictures": {"a": {}}})", "neither an emoji nor a backdrop"},
      {R"({"pictures": {"a": {"emoji": "x", "size": "big"}}})", "size is not a number"},
      {R"({"pictures": {"a": {"back": "round", "radius": "huge"}}})", "no radius 'huge'"},
      {R"({"look": {"palette": {"x": "red"}}, "pictures": {}})", "look.palette.x"},
      {R"({"look": {"palette": {"x": "#fff"}}, "pictures": {}})", "look.palette.x"},
      {R"({"pictures": {"a": {"emoji": "x", "tint": "ff0000"}}})", "no colour 'ff0000'"},
      {R"({"poses": {"run": {"kind": "fly"}}, "pictures": {}})", "poses.run"},
      {R"([1, 2])", "not an object"},
  };
  for (auto [doc, what] : bad) {
    PictureTable t;
    try {
      t.LoadJson(nlohmann::json::parse(doc));
      // Reached only if LoadJson did not throw; it records the failure and lets the remaining
      // documents run.
      ADD_FAILURE() << doc << " was taken";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(what), std::string::npos) << e.what();
    }
  }
  // Of this process: the suites of several builds run at once.
  const auto dir = std::filesystem::temp_directory_path() / ("pictures_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before LoadFile reads it.
  std::ofstream(dir / "broken.json") << "{\"pictures\": {";
  PictureTable t;
  // Filled first, so that empty() below proves the failed load dropped the old rows.
  t.LoadJson(Table());
  EXPECT_FALSE(t.LoadFile((dir / "broken.json").string()));
  EXPECT_TRUE(t.empty());
  EXPECT_FALSE(t.LoadFile((dir / "missing.json").string()));
  std::filesystem::remove_all(dir);
}

TEST(Pictures, ANameWithoutARowIsLoggedOnce) {
  PictureTable t;
  t.LoadJson(Table());
  std::vector<std::string> lines;
  // Keeps only lines that mention a picture, so unrelated logging cannot upset the count.
  auto sink = Log::Listen([&](LogLevel, std::string_view m) {
    if (m.find("picture") != std::string_view::npos) lines.emplace_back(m);
  });
  const SpriteId bed = InternSprite("bed"), ghost = InternSprite("ghost_of_a_sprite");
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(t.Of(bed), nullptr);
    EXPECT_EQ(t.Of(ghost), nullptr);
  }
  // Asked while the sink still listens: kNoSprite gives null but adds neither a line nor a missing
  // name, so both counts below stay at 1.
  EXPECT_EQ(t.Of(kNoSprite), nullptr);
  sink.Disconnect();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "no picture for ghost_of_a_sprite");
  EXPECT_EQ(t.missingCount(), 1);
}

TEST(Pictures, PosesMoveThePictureWhenTheClipSays) {
  // The blow lands on the clip's event: widest there, back to rest half a clip away.
  const PoseStyle squash{PoseKind::Squash, 0.3f, 1};
  // The arguments after the style are the time, the clip's length and the event's time. At the
  // event the width is 1 + 0.3 = 1.3; at time 0, half of 0.7 away, it is back to 1.
  const PoseOffset hit = EvaluatePose(squash, 0.35f, 0.7f, 0.35f);
  EXPECT_FLOAT_EQ(hit.scale.x, 1.3f);
  EXPECT_LT(hit.scale.y, 1);
  EXPECT_LT(EvaluatePose(squash, 0.25f, 0.7f, 0.35f).scale.x, hit.scale.x);
  EXPECT_FLOAT_EQ(EvaluatePose(squash, 0.0f, 0.7f, 0.35f).scale.x, 1);
  // Without an event the middle of the clip.
  EXPECT_FLOAT_EQ(EvaluatePose(squash, 0.5f, 1.0f, 0).scale.x, 1.3f);
  // A bob hops above its ground, a quarter cycle at its top.
  const PoseStyle bob{PoseKind::Bob, 0.1f, 1};
  EXPECT_FLOAT_EQ(EvaluatePose(bob, 0.25f, 1, 0).offset.y, 0.1f);
  // Samples the whole cycle, since a plain sine would dip below the ground in its second half.
  for (float t = 0; t < 1; t += 0.1f) EXPECT_GE(EvaluatePose(bob, t, 1, 0).offset.y, 0);
  // A death fades out over its clip and stays gone.
  const PoseStyle fade{PoseKind::Fade, 80, 1};
  EXPECT_FLOAT_EQ(EvaluatePose(fade, 0, 1, 0).alpha, 1);
  // Alpha falls in step with the clip: half-way gives 0.5, and at twice the length it is held at 0
  // and does not go negative.
  EXPECT_FLOAT_EQ(EvaluatePose(fade, 0.5f, 1, 0).alpha, 0.5f);
  EXPECT_FLOAT_EQ(EvaluatePose(fade, 2, 1, 0).alpha, 0);
  EXPECT_FLOAT_EQ(EvaluatePose({PoseKind::Lie, 90, 1}, 0.3f, 1, 0).rotation, 90);
  // A pop grows from nothing past its size half-way and settles at it for good.
  const PoseStyle pop{PoseKind::Pop, 0.25f, 1};
  EXPECT_FLOAT_EQ(EvaluatePose(pop, 0, 1, 0).scale.x, 0);
  // Half-way the scale is 1 + 0.25. Time 3 lies far past the clip's end and must neither replay
  // nor overshoot.
  EXPECT_FLOAT_EQ(EvaluatePose(pop, 0.5f, 1, 0).scale.x, 1.25f);
  EXPECT_FLOAT_EQ(EvaluatePose(pop, 1, 1, 0).scale.y, 1);
  EXPECT_FLOAT_EQ(EvaluatePose(pop, 3, 1, 0).scale.y, 1);
  // A default-made style leaves the picture as it is, with full scale and no shift.
  const PoseOffset still = EvaluatePose({}, 0.3f, 1, 0);
  EXPECT_FLOAT_EQ(still.scale.x, 1);
  EXPECT_FLOAT_EQ(still.offset.y, 0);
}

}  // namespace
