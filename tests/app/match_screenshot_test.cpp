// The game's window on a match, as its screenshot shows it: the map, the rooms, their
// beds and doors, the player and the rivals each where the map data and the camera put
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/window/role_markers.h"
#include "engine/window/window.h"
#include "engine/window/window_test_util.h"
#include "app/run_game.h"

namespace {

using window_test::Png;
using window_test::Distance;
using window_test::Rgba;

// The match camera's orthographic size once its opening zoom is over.
constexpr float kMatchHalfHeight = 9;
// Wide enough for a whole map around the player, so every rival's room is in view.
constexpr int kShotW = 2160, kShotH = 540;
constexpr float kPixelsPerUnit = kShotH / (2 * kMatchHalfHeight);

struct WRect {
  float x0, y0, x1, y1;
};
struct WPoint {
  float x, y;
};
struct Room {
  WPoint bed{}, door{};
  std::vector<WPoint> build;
};
struct Map {
  std::vector<Room> rooms;
  std::vector<WRect> walls, walkable;
};

WRect Ordered(const nlohmann::json& r) {
  float a = r[0], b = r[1], c = r[2], d = r[3];
  return {std::min(a, c), std::min(b, d), std::max(a, c), std::max(b, d)};
}

Map LoadMap(int index) {
  std::ifstream in(fmt::format("{}/maps/map_{:02d}.json", GAME_SOURCE_ASSETS, index));
  auto doc = nlohmann::json::parse(in);
  Map m;
  for (const auto& r : doc["rooms"]) {
    Room room;
    for (const auto& t : r["tiles"]) {
      WPoint p{t["x"].get<float>(), t["y"].get<float>()};
      std::string kind = t["kind"];
      if (kind == "bed") room.bed = p;
      else if (kind == "door") room.door = p;
      else room.build.push_back(p);
    }
    m.rooms.push_back(room);
  }
  for (const auto& w : doc["walls"]) m.walls.push_back(Ordered(w));
  for (const auto& w : doc["walkable"]) m.walkable.push_back(Ordered(w));
  return m;
}

uint32_t Key(Rgba p) { return static_cast<uint32_t>(p.r) << 16 | static_cast<uint32_t>(p.g) << 8 | p.b; }
Rgba FromKey(uint32_t k) {
  return {static_cast<int>(k >> 16), static_cast<int>((k >> 8) & 255), static_cast<int>(k & 255), 255};
}
bool Same(Rgba a, Rgba b) { return Distance(a, b) <= 6; }
Rgba Pixel(engine::Color c) {
  auto v = [](float f) { return static_cast<int>(std::lround(f * 255)); };
  return {v(c.r), v(c.g), v(c.b), 255};
}
std::string Str(Rgba c) { return fmt::format("({}, {}, {})", c.r, c.g, c.b); }

struct Blob {
  float x, y;  // centre of the bounding box, image pixels from the top-left
  int x0, y0, x1, y1;
};

// Connected areas of one colour, as the role frames draw them.
std::vector<Blob> Blobs(const Png& png, engine::Color color) {
  const int w = png.width(), h = png.height();
  std::vector<uint8_t> seen(static_cast<size_t>(w) * h, 0);
  std::vector<Blob> out;
  std::vector<std::pair<int, int>> stack;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (seen[static_cast<size_t>(y) * w + x] || !window_test::Near(png.At(x, y), color, 8)) continue;
      int x0 = x, x1 = x, y0 = y, y1 = y, n = 0;
      stack.assign(1, {x, y});
      seen[static_cast<size_t>(y) * w + x] = 1;
      while (!stack.empty()) {
        auto [cx, cy] = stack.back();
        stack.pop_back();
        ++n;
        x0 = std::min(x0, cx), x1 = std::max(x1, cx), y0 = std::min(y0, cy), y1 = std::max(y1, cy);
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = cx + dx, ny = cy + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[static_cast<size_t>(ny) * w + nx]) continue;
            if (!window_test::Near(png.At(nx, ny), color, 8)) continue;
            seen[static_cast<size_t>(ny) * w + nx] = 1;
            stack.push_back({nx, ny});
          }
      }
      if (n >= 30) out.push_back({(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, x0, y0, x1, y1});
    }
  }
  return out;
}

// What the shot shows in world terms: the world point under its centre.
struct View {
  float cx = 0, cy = 0;
  float X(float wx) const { return kShotW * 0.5f + (wx - cx) * kPixelsPerUnit; }
  float Y(float wy) const { return kShotH * 0.5f - (wy - cy) * kPixelsPerUnit; }
};

// Colours of the pixels inside a world rectangle, shrunk by `inset` pixels a side.
std::map<uint32_t, int> Histogram(const Png& png, const View& v, WRect r, int inset) {
  std::map<uint32_t, int> h;
  int x0 = static_cast<int>(std::ceil(v.X(r.x0))) + inset, x1 = static_cast<int>(std::floor(v.X(r.x1))) - inset;
  int y0 = static_cast<int>(std::ceil(v.Y(r.y1))) + inset, y1 = static_cast<int>(std::floor(v.Y(r.y0))) - inset;
  for (int y = std::max(y0, 0); y < std::min(y1, png.height()); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, png.width()); ++x) ++h[Key(png.At(x, y))];
  return h;
}

Rgba Mode(const std::map<uint32_t, int>& h) {
  auto it = std::max_element(h.begin(), h.end(), [](auto& a, auto& b) { return a.second < b.second; });
  return it == h.end() ? Rgba{} : FromKey(it->first);
}

float Share(const std::map<uint32_t, int>& h, Rgba c) {
  int all = 0, match = 0;
  for (auto [k, n] : h) {
    all += n;
    if (Same(FromKey(k), c)) match += n;
  }
  return all ? static_cast<float>(match) / all : 0.0f;
}

// Inside a character's frame: the character's own placeholder, whatever lies on it.
std::map<uint32_t, int> Inside(const Png& png, const Blob& b) {
  std::map<uint32_t, int> h;
  for (int y = b.y0 + 4; y <= b.y1 - 4; ++y)
    for (int x = b.x0 + 4; x <= b.x1 - 4; ++x) ++h[Key(png.At(x, y))];
  return h;
}

void Merge(std::map<uint32_t, int>& into, const std::map<uint32_t, int>& h) {
  for (auto [k, n] : h) into[k] += n;
}

// The fill of a tile-sized shape at a world point (its label is a minority of it).
Rgba FillAt(const Png& png, const View& v, WPoint p) {
  return Mode(Histogram(png, v, {p.x - 0.3f, p.y - 0.3f, p.x + 0.3f, p.y + 0.3f}, 0));
}

struct Case {
  const char* name;
  const char* match;
  size_t rivals;  // rooms claimed by rivals by the time of the shot
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.match; }

class MatchScreenshot : public ::testing::TestWithParam<Case> {};

TEST_P(MatchScreenshot, ShowsTheMapRoomsCharactersBedsAndDoorsWhereTheyAre) {
  const Case c = GetParam();
  auto dir = std::filesystem::temp_directory_path() / fmt::format("game_app_shot_{}", getpid());
  std::filesystem::remove_all(dir);
  const std::string shot = (dir / "match.png").string();
  int code = 0;
  // 25 s of match time: the rivals are in their beds, the first boss is not out yet.
  const std::string log = RunGame(fmt::format("--match {} --fixed-dt 0.0333 --frames 750 --seed 3 --window-size {}x{} "
                                              "--data-dir {} --screenshot {}",
                                              c.match, kShotW, kShotH, (dir / "data").string(), shot),
                                  code);
  ASSERT_EQ(code, 0) << log;
  EXPECT_NE(log.find("window: 750 frames, frame time median"), std::string::npos) << log;

  const size_t loaded = log.find(" on map ");
  ASSERT_NE(loaded, std::string::npos) << log;
  const Map map = LoadMap(std::atoi(log.c_str() + loaded + 8));
  std::vector<int> claimed;
  for (size_t at = log.find("match: room "); at != std::string::npos; at = log.find("match: room ", at + 1)) {
    char* end = nullptr;
    const long room = std::strtol(log.c_str() + at + 12, &end, 10);
    if (std::string_view(end).starts_with(" claimed by a rival")) claimed.push_back(static_cast<int>(room));
  }
  ASSERT_EQ(claimed.size(), c.rivals) << log;

  Png png(shot);
  ASSERT_TRUE(png.ok());
  ASSERT_EQ(png.width(), kShotW);
  ASSERT_EQ(png.height(), kShotH);

  // The characters, framed in their role's colour: one player, one rival per claimed
  // room, and the camera centred on the player.
  const auto players = Blobs(png, engine::window::kPlayerRoleColor);
  const auto rivals = Blobs(png, engine::window::kBotRoleColor);
  ASSERT_EQ(players.size(), 1u) << "the player's character is drawn once";
  EXPECT_NEAR(players[0].x, kShotW / 2.0f, 4);
  EXPECT_NEAR(players[0].y, kShotH / 2.0f, 4);
  ASSERT_EQ(rivals.size(), claimed.size()) << "each rival in its bed is drawn";

  // Where the rivals lie gives the world point under the shot's centre...
  View v;
  for (size_t i = 0; i < claimed.size(); ++i) {
    const WPoint bed = map.rooms.at(static_cast<size_t>(claimed[i])).bed;
    v.cx += (bed.x - (rivals[i].x - kShotW * 0.5f) / kPixelsPerUnit) / claimed.size();
    v.cy += (bed.y + (rivals[i].y - kShotH * 0.5f) / kPixelsPerUnit) / claimed.size();
  }
  // ...which must put every rival on its own room's bed (a match by position, so the
  // order of the two lists does not matter).
  for (int room : claimed) {
    const WPoint bed = map.rooms[static_cast<size_t>(room)].bed;
    bool found = std::any_of(rivals.begin(), rivals.end(), [&](const Blob& b) {
      return std::fabs(b.x - v.X(bed.x)) <= 4 && std::fabs(b.y - v.Y(bed.y)) <= 4;
    });
    EXPECT_TRUE(found) << "no rival on the bed of room " << room;
  }

  // The floors: one colour over most of every walkable rectangle.
  std::map<uint32_t, int> floors, walls;
  for (const WRect& r : map.walkable) Merge(floors, Histogram(png, v, r, 1));
  for (const WRect& r : map.walls) Merge(walls, Histogram(png, v, r, 1));
  const Rgba floor = Mode(floors), wall = Mode(walls);
  const Rgba clear = Pixel(engine::window::WindowOptions{}.clearColor);
  EXPECT_GT(Distance(floor, clear), 6) << "floor " << Str(floor);
  EXPECT_GT(Distance(wall, floor), 24) << "wall " << Str(wall) << " floor " << Str(floor);
  EXPECT_GT(Distance(wall, clear), 24) << "wall " << Str(wall);
  for (const WRect& r : map.walkable)
    EXPECT_GT(Share(Histogram(png, v, r, 1), floor), 0.35f) << "floor at " << r.x0 << "," << r.y0;
  // The frames hold the characters' own pictures, not the floor they stand on (a little
  // of it shows around a picture's outline).
  EXPECT_LT(Share(Inside(png, players[0]), floor), 0.25f) << "the player's shape";
  for (const Blob& b : rivals) EXPECT_LT(Share(Inside(png, b), floor), 0.25f) << "a rival's shape at " << b.x;
  for (const WRect& r : map.walls)
    EXPECT_GT(Share(Histogram(png, v, r, 1), wall), 0.5f) << "wall at " << r.x0 << "," << r.y0;

  // Beyond the map nothing is drawn.
  WRect bounds{1e9f, 1e9f, -1e9f, -1e9f};
  for (const auto* list : {&map.walkable, &map.walls})
    for (const WRect& r : *list)
      bounds = {std::min(bounds.x0, r.x0), std::min(bounds.y0, r.y0), std::max(bounds.x1, r.x1),
                std::max(bounds.y1, r.y1)};
  int outside = 0, empty = 0;
  for (int y = 0; y < kShotH; y += 2)
    for (int x = 0; x < kShotW; x += 2) {
      if (x >= v.X(bounds.x0) - 2 && x <= v.X(bounds.x1) + 2 && y >= v.Y(bounds.y1) - 2 && y <= v.Y(bounds.y0) + 2)
        continue;
      ++outside;
      empty += Same(png.At(x, y), clear);
    }
  ASSERT_GT(outside, 1000) << "the shot shows some of what lies beyond the map";
  EXPECT_GT(empty, outside * 9 / 10);

  // Every room's bed and door are drawn at their tiles, apart from the floor and the
  // empty build slots and from each other.
  std::map<uint32_t, int> slotFills;
  for (const Room& room : map.rooms)
    for (WPoint p : room.build) ++slotFills[Key(FillAt(png, v, p))];
  const Rgba slot = Mode(slotFills);
  int slots = 0, built = 0;
  for (const Room& room : map.rooms)
    for (WPoint p : room.build) (Same(FillAt(png, v, p), slot) ? slots : built) += 1;
  EXPECT_GT(slots, 3 * built) << "most build slots are empty and look alike";
  EXPECT_GT(Distance(slot, floor), 24) << "slot " << Str(slot);
  for (size_t i = 0; i < map.rooms.size(); ++i) {
    const Rgba bed = FillAt(png, v, map.rooms[i].bed), door = FillAt(png, v, map.rooms[i].door);
    // A rival lies over its bed: that one is the rival's frame above.
    const bool sleeper = std::find(claimed.begin(), claimed.end(), static_cast<int>(i)) != claimed.end();
    for (auto [what, fill] : {std::pair{"bed", sleeper ? door : bed}, std::pair{"door", door}}) {
      EXPECT_GT(Distance(fill, floor), 24) << what << " of room " << i << " " << Str(fill);
      EXPECT_GT(Distance(fill, slot), 24) << what << " of room " << i << " " << Str(fill);
    }
  }
  std::filesystem::remove_all(dir);
}

// A second into a match the start ring is drawn round the player, in its own colour and
// about its radius; the floor under the player is lit, the floor further off is not.
TEST(MatchStartScreenshot, TheStartRingAndTheFloorsLightAreDrawnRoundThePlayer) {
  auto dir = std::filesystem::temp_directory_path() / fmt::format("game_app_ring_{}", getpid());
  std::filesystem::remove_all(dir);
  const std::string shot = (dir / "start.png").string();
  int code = 0;
  const std::string log = RunGame(fmt::format("--match Survivor:1 --fixed-dt 0.0333 --frames 30 --seed 3 "
                                              "--window-size 540x960 --data-dir {} --screenshot {}",
                                              (dir / "data").string(), shot),
                                  code);
  ASSERT_EQ(code, 0) << log;
  Png png(shot);
  ASSERT_TRUE(png.ok());
  const auto players = Blobs(png, engine::window::kPlayerRoleColor);
  ASSERT_EQ(players.size(), 1u);
  const Blob& p = players[0];
  const auto rings = Blobs(png, {0.45f, 0.95f, 0.55f, 1});
  ASSERT_EQ(rings.size(), 1u) << "one ring";
  const Blob& ring = rings[0];
  EXPECT_NEAR(ring.x, p.x, 3);
  EXPECT_NEAR(ring.y, p.y, 3);
  // The camera opens at a half-height of 25 units: 1.3 units are 25 pixels on 960.
  const float radius = (ring.x1 - ring.x0) * 0.5f;
  EXPECT_NEAR(radius, 1.3f * 960 / 50, 3);
  const int cx = static_cast<int>(p.x), below = static_cast<int>(p.y) + 12;
  const Rgba near = png.At(cx, below), far = png.At(cx + 60, below);
  EXPECT_GT(near.r + near.g + near.b, far.r + far.g + far.b + 15) << "lit " << Str(near) << " unlit " << Str(far);
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Modes, MatchScreenshot,
                         ::testing::Values(Case{"Survivor", "Survivor:1", 4}, Case{"PK", "PK:1", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
