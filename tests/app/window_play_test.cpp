// A person at the window: keys walk the player to a bed, a click on a tile of the
// room reaches the game's tile tap. Also the window's parts that make this work.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/boot.h"
#include "engine/anim/skeleton.h"
#include "engine/audio/audio.h"
#include "engine/camera/camera.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/geometry.h"
#include "engine/input/input.h"
#include "engine/input/joystick.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/screen.h"
#include "engine/window/window_test_util.h"
#include "engine/window/frame_stats.h"
#include "engine/window/input_bridge.h"
#include "engine/window/role_markers.h"
#include "engine/window/window.h"
#include "gameplay/actors/CameraController.h"
#include "gameplay/actors/ItemBonus.h"
#include "gameplay/actors/PlayerMovement.h"
#include "gameplay/building/Door.h"
#include "gameplay/building/HomeCtr.h"
#include "gameplay/building/Tile.h"
#include "gameplay/match/GameController.h"
#include "screens/hud/BuildItemsPopup.h"

using namespace engine;

namespace {

class WindowPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    window_test::UseHeadlessDrivers();
    window_test::FreshWorld();
  }
  void TearDown() override {
    World::Get().Reset();
    Screen::ResetForTests();
    PlayerPrefs::DeleteAll();
  }
  static void Step() { World::Get().StepFrame(1.0f / 30); }
  // Night 1 alone in a hidden window: `frame` runs each frame once the player exists,
  // until it returns false.
  static int PlayWindowed(const std::function<bool(GameController&, PlayerMovement&)>& frame) {
    Random::Seed(3);
    app::Options opt;
    opt.match = match_runner::MatchChoice{GameEnum::GameMode::Survivor, 1};
    if (app::Boot(opt) != 0) return -1;
    window::WindowOptions o;
    o.hidden = true;
    o.pace = false;
    o.audio = false;
    o.frames = 3000;
    return window::RunWindowed(o, [&] {
      Step();
      auto* gc = GameController::Instance();
      PlayerMovement* player = gc ? gc->playerMovement : nullptr;
      return !player || frame(*gc, *player);
    });
  }
  // The match has begun once the stick shows.
  static bool Begun(const GameController& gc, const PlayerMovement& player) {
    return gc.gameState == GameEnum::GameState::InGame && player.joystick && player.joystick->isShown();
  }
  // Where the last frame drew a world point, in the window's pixels (y down).
  static std::pair<int, int> WindowPointOf(Vec2 world) {
    const Vec2 size{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    const gfx::ViewMap view = gfx::ViewMap::Make(gfx::CurrentFrame().camera(), size);
    const Vec2 p = view.WorldToScreen(world);
    return {static_cast<int>(std::lround(p.x)), Screen::height() - static_cast<int>(std::lround(p.y))};
  }
};

void Push(const SDL_Event& e) {
  SDL_Event copy = e;
  SDL_PushEvent(&copy);
}

void PushKey(SDL_Scancode sc, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = sc;
  Push(e);
}

// A left click's half as SDL delivers it: the button, and the finger it makes of it.
void PushLeft(bool down, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  Push(e);
  SDL_Event f{};
  f.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
  f.tfinger.touchId = SDL_MOUSE_TOUCHID;
  f.tfinger.x = static_cast<float>(x) / static_cast<float>(Screen::width());
  f.tfinger.y = static_cast<float>(y) / static_cast<float>(Screen::height());
  Push(f);
}

// The tile's options open with this sound.
int ClickSounds() { return Audio::Recorder() ? Audio::Recorder()->CountOneShots("ClickSound") : 0; }

// The keys a person holds to walk toward a point: one per axis still far off.
struct Keys {
  bool held[4] = {false, false, false, false};  // W, S, A, D
  static constexpr SDL_Scancode kCodes[4] = {SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_A, SDL_SCANCODE_D};
  void Set(const bool want[4]) {
    for (int i = 0; i < 4; ++i)
      if (want[i] != held[i]) PushKey(kCodes[i], held[i] = want[i]);
  }
  void Toward(Vec2 from, Vec2 to) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    const bool want[4] = {dy > 0.15f, dy < -0.15f, dx < -0.15f, dx > 0.15f};
    Set(want);
  }
  void None() {
    const bool want[4] = {false, false, false, false};
    Set(want);
  }
};

TEST_F(WindowPlay, KeysWalkThePlayerToABedAndAClickOnItsRoomReachesTheTileTap) {

  enum class Phase { Wait, Walk, InBed, Pressed, Released, Done } phase = Phase::Wait;
  Keys keys;
  std::vector<Vec2> path;
  size_t next = 0;
  HomeCtr* room = nullptr;
  Tile* target = nullptr;
  Vec2 start{}, afterFirstSecond{};
  int walkFrames = 0, waited = 0, clicks = 0, clicksBefore = 0;
  bool selectedOnPress = false;
  std::pair<int, int> click{};
  Vec2 camBefore{}, camAfter{};
  int settle = 0;
  bool mouseIsAFinger = false;

  const int rc = PlayWindowed([&](GameController& g, PlayerMovement& p) {
    GameController* gc = &g;
    PlayerMovement* player = &p;
    const Vec2 at = player->transform().position().xy();
    switch (phase) {
      case Phase::Wait:
        // The match has begun once the stick shows.
        if (Begun(*gc, *player)) {
          // The map's first room: on level 1 no rival is sent there.
          room = gc->GetHomeCtr(0);
          if (!room || !room->door || !room->GetBedPos()) return false;
          const Vec2 door = room->door->transform().position().xy();
          const Vec2 bed = room->GetBedPos()->position().xy();
          path = {{door.x, at.y}, {door.x, (door.y + bed.y) * 0.5f}, bed};
          start = at;
          phase = Phase::Walk;
        }
        break;
      case Phase::Walk:
        if (gc->isWorking) {
          keys.None();
          phase = Phase::InBed;
          break;
        }
        if (++walkFrames == 30) afterFirstSecond = at;
        while (next + 1 < path.size() && Vec2::Distance(at, path[next]) < 0.3f) ++next;
        keys.Toward(at, path[next]);
        break;
      case Phase::InBed:
        // Let the camera come to rest, then click an empty build slot of the room.
        if (++waited < 45) break;
        for (Tile* t : room->listTile)
          if (!t->isBed && !t->isDoor && !t->GetHoldItem()) target = t;
        if (!target) return false;
        {
          // Where the last frame drew the slot: the spot a person clicks.
          const auto [x, y] = WindowPointOf(target->transform().position().xy());
          SDL_Event move{};
          move.type = SDL_MOUSEMOTION;
          move.motion.x = x;
          move.motion.y = y;
          Push(move);
          PushLeft(true, x, y);
          click = {x, y};
          camBefore = Camera::main() ? Camera::main()->transform().position().xy() : Vec2{};
          mouseIsAFinger = SDL_GetHintBoolean(SDL_HINT_MOUSE_TOUCH_EVENTS, SDL_FALSE);
          clicksBefore = ClickSounds();
          phase = Phase::Pressed;
        }
        break;
      case Phase::Pressed:
        selectedOnPress = gc->currentTileSelect == target;
        PushLeft(false, click.first, click.second);
        phase = Phase::Released;
        break;
      case Phase::Released:
        clicks = ClickSounds() - clicksBefore;
        phase = Phase::Done;
        break;
      case Phase::Done:
        // A moment for the camera to follow the click, if it were to.
        if (++settle < 30) break;
        camAfter = Camera::main() ? Camera::main()->transform().position().xy() : Vec2{};
        return false;
    }
    return true;
  });
  ASSERT_EQ(rc, 0);
  ASSERT_NE(phase, Phase::Wait) << "the match never showed its stick";
  // The keys held the stick and the pointer: the player walked.
  EXPECT_GT(Vec2::Distance(start, afterFirstSecond), 1.0f);
  ASSERT_TRUE(phase == Phase::Done) << "the run stopped in phase " << static_cast<int>(phase)
                                    << " (2: the bed of room 0 never reached)";
  auto* gc = GameController::Instance();
  ASSERT_NE(gc, nullptr);
  EXPECT_TRUE(gc->isWorking);
  EXPECT_EQ(gc->playerMovement->homeCtr, room);
  EXPECT_TRUE(target->isMyHouse);
  EXPECT_TRUE(selectedOnPress) << "the press did not land on the clicked tile";
  EXPECT_GE(clicks, 1) << "the tap did not open the tile's options";
  // A click is a tap, not a drag: the view stays where it was.
  EXPECT_TRUE(mouseIsAFinger);
  EXPECT_LT(Vec2::Distance(camBefore, camAfter), 0.5f) << camBefore.x << "," << camBefore.y << " -> " << camAfter.x
                                                         << "," << camAfter.y;
}


// The flying gift box over one of the player's tiles: a click where the window drew it
// opens the chest and nothing under it.
TEST_F(WindowPlay, AClickOnTheFlyingBoxOverATileOpensTheChestAndNotTheTile) {

  enum class Phase { Wait, ToBed, InBed, Settle, Pressed, Held, Released, Done } phase = Phase::Wait;
  HomeCtr* room = nullptr;
  Tile* under = nullptr;
  std::pair<int, int> click{};
  int waited = 0, held = 0, pops = 0;
  auto shown = [](auto* popup) { return popup && popup->isShowed; };
  bool chest = false, build = false;

  const int rc = PlayWindowed([&](GameController& g, PlayerMovement& p) {
    GameController* gc = &g;
    PlayerMovement* player = &p;
    switch (phase) {
      case Phase::Wait:
        if (Begun(*gc, *player)) {
          room = gc->GetHomeCtr(0);
          if (!room || !room->GetBedPos()) return false;
          player->transform().setPosition(room->GetBedPos()->position());
          phase = Phase::ToBed;
        }
        break;
      case Phase::ToBed:
        if (gc->isWorking && gc->itemBonusTf) phase = Phase::InBed;
        break;
      case Phase::InBed: {
        if (++waited < 45) break;
        for (Tile* t : room->listTile)
          if (!t->isBed && !t->isDoor && !t->GetHoldItem()) under = t;
        if (!under) return false;
        {
          // The view over that slot, as a drag would bring it.
          Transform& cam = gc->cameraCtr->transform();
          const Vec3 at = under->transform().position();
          cam.setPosition({at.x, at.y, cam.position().z});
        }
        auto* box = gc->itemBonusTf->GetComponent<ItemBonus>();
        if (!box) return false;
        // Over the slot, aiming there (it drifts on slowly).
        box->transform().setPosition(under->transform().position());
        box->posTarget = under->transform().position();
        waited = 0;
        phase = Phase::Settle;
        break;
      }
      case Phase::Settle:
        // A frame drawn with the box and the view where they are now.
        if (++waited < 3) break;
        phase = Phase::Pressed;
        break;
      case Phase::Pressed: {
        // Where the last frame drew the box: the spot a person clicks.
        const auto [x, y] = WindowPointOf(gc->itemBonusTf->transform().position().xy());
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.x = x;
        move.motion.y = y;
        Push(move);
        pops = Audio::Recorder() ? Audio::Recorder()->CountOneShots("ui_player_pop_in") : 0;
        PushLeft(true, x, y);
        click = {x, y};
        phase = Phase::Held;
        break;
      }
      case Phase::Held:
        // A person's click lasts a few frames.
        if (++held < 4) break;
        PushLeft(false, click.first, click.second);
        waited = 0;
        phase = Phase::Released;
        break;
      case Phase::Released:
        // The match alone opens no popups: the chest shows as the box's pop and its
        // leaving; the tile's options would have opened a popup of their own.
        if (++waited < 6) break;
        chest = !gc->itemBonusTf && Audio::Recorder() && Audio::Recorder()->CountOneShots("ui_player_pop_in") > pops;
        build = shown(BuildItemsPopup::Get()) || gc->currentTileSelect == under;
        phase = Phase::Done;
        return false;
      case Phase::Done:
        return false;
    }
    return true;
  });
  ASSERT_EQ(rc, 0);
  ASSERT_EQ(phase, Phase::Done) << "the run stopped in phase " << static_cast<int>(phase);
  EXPECT_TRUE(chest) << "the click on the box opened no chest";
  EXPECT_FALSE(build) << "the tile under the box took the click";
}


// Five wheel notches out while in bed (the window's pinch): the view keeps the map,
// within the camera's size and pan limits, and comes back when the wheel stops.
TEST_F(WindowPlay, ZoomingOutByTheWheelKeepsTheMapInView) {

  enum class Phase { Wait, ToBed, InBed, Wheel, After, Done } phase = Phase::Wait;
  int waited = 0, notches = 0;
  float largest = 0;
  Vec3 rigBefore{}, rigDuring{}, camDuring{}, rigAfter{};
  float sizeAfter = 0;

  const int rc = PlayWindowed([&](GameController& g, PlayerMovement& p) {
    GameController* gc = &g;
    PlayerMovement* player = &p;
    Camera* cam = gc->cameraCtr ? gc->cameraCtr->mainCam : nullptr;
    if (cam) largest = std::max(largest, cam->orthographicSize);
    switch (phase) {
      case Phase::Wait:
        if (Begun(*gc, *player)) {
          HomeCtr* room = gc->GetHomeCtr(0);
          if (!room || !room->GetBedPos()) return false;
          player->transform().setPosition(room->GetBedPos()->position());
          phase = Phase::ToBed;
        }
        break;
      case Phase::ToBed:
        if (gc->isWorking) phase = Phase::InBed;
        break;
      case Phase::InBed:
        if (++waited < 45) break;
        largest = 0;
        rigBefore = gc->cameraCtr->transform().position();
        phase = Phase::Wheel;
        break;
      case Phase::Wheel: {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = -1;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        Push(e);
        if (++notches < 5) break;
        rigDuring = gc->cameraCtr->transform().position();
        camDuring = cam ? cam->transform().position() : Vec3{};
        waited = 0;
        phase = Phase::After;
        break;
      }
      case Phase::After:
        if (++waited < 60) break;
        rigAfter = gc->cameraCtr->transform().position();
        sizeAfter = cam ? cam->orthographicSize : 0;
        phase = Phase::Done;
        return false;
      case Phase::Done:
        return false;
    }
    return true;
  });
  ASSERT_EQ(rc, 0);
  ASSERT_EQ(phase, Phase::Done) << "the run stopped in phase " << static_cast<int>(phase);
  EXPECT_LE(largest, 15.0f);
  EXPECT_GE(largest, 9.0f);
  EXPECT_GT(largest, 9.0f) << "the wheel zoomed out";
  EXPECT_EQ(sizeAfter, 9.0f) << "the size falls back once the pinch ends";
  // The pinch pans nothing: the view stays over the room it showed.
  EXPECT_LT(Vec2::Distance(rigBefore.xy(), rigDuring.xy()), 0.5f)
      << rigBefore.x << "," << rigBefore.y << " -> " << rigDuring.x << "," << rigDuring.y;
  EXPECT_LT(Vec2::Distance(rigBefore.xy(), rigAfter.xy()), 0.5f);
  EXPECT_FLOAT_EQ(camDuring.z, -72.84f);
}

}  // namespace
