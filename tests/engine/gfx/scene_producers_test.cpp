/*
 * Builds game objects and canvases in the global World, collects a frame and checks the draw
 * commands that come out of it. The fixture registers one producer for the scene and one for the
 * UI, and both write into the same DrawList, the first in world space and the second in screen
 * space. Commands are read through Sorted(), so an index in the results is a place in drawing
 * order, not in creation order. A change to an object is seen by collecting again, which is why
 * several tests wrap CollectFrame() in a small lambda.
 */
#include "engine/gfx/scene_producers.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/skeleton.h"
#include "engine/camera/camera.h"
#include "engine/core/world.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/image.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/skeleton_graphic.h"
#include "engine/ui/ui_factory.h"

using namespace engine;
using namespace engine::gfx;

namespace {

class SceneProducerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    // With a manual clock the frame time is what a test passes to StepFrame or StepFrames, so
    // animation times can be checked as exact numbers.
    World::Get().SetClock(std::make_shared<ManualClock>());
    Screen::ResetForTests();  // 1080 x 1920, the canvases' reference: one unit is one pixel
    scene_ = RegisterSceneProducer();
    ui_ = RegisterUiProducer();
  }
  void TearDown() override {
    // Both producers are taken out again here because SetUp registers a new pair for every test;
    // left in place, they would add their commands to the next test's frame a second time.
    UnregisterProducer(scene_);
    UnregisterProducer(ui_);
    World::Get().Reset();
  }

  // The commands of one kind and space, in drawing order.
  static std::vector<const DrawCmd*> Drawn(const DrawList& list, Kind kind, Space space) {
    // The pointers refer to the list's own commands, so they hold only as long as that list and
    // its contents do. A test that compares two frames has to copy the commands.
    std::vector<const DrawCmd*> out;
    // Sorted() gives indices into commands(), not the commands themselves.
    for (uint32_t i : list.Sorted())
      if (list.commands()[i].kind == kind && list.commands()[i].space == space) out.push_back(&list.commands()[i]);
    return out;
  }

  // The ids returned by registration, kept for TearDown to hand back.
  int scene_ = 0, ui_ = 0;
};

TEST_F(SceneProducerTest, TheMainCameraSetsTheView) {
  // With no camera in the world the view keeps the defaults of CameraView.
  EXPECT_EQ(CollectFrame().camera().orthographicSize, CameraView{}.orthographicSize);
  auto* go = GameObject::Create("Main Camera");
  go->setTag("MainCamera");
  auto* cam = go->AddComponent<Camera>();
  cam->orthographicSize = 9;
  // The depth plays no part in the view: of (3, -4, -72.84) only x and y reach the centre.
  go->transform().setPosition({3, -4, -72.84f});
  const CameraView& v = CollectFrame().camera();
  EXPECT_EQ(v.center, (Vec2{3, -4}));
  EXPECT_FLOAT_EQ(v.orthographicSize, 9);
  EXPECT_FLOAT_EQ(v.aspect, 0);  // the window's own
}

TEST_F(SceneProducerTest, SpritesFollowTheirTransformOrderAndTint) {
  auto* room = GameObject::Create("Room");
  // The parent is neither turned nor scaled, so the bed's world position is a plain sum: (10, 0) +
  // (1, 2) = (11, 2).
  room->transform().setPosition({10, 0, 0});
  auto* bed = GameObject::Create("Bed", room);
  bed->transform().setLocalPosition({1, 2, 0});
  // A sprite takes one unit at scale 1, so the scale is the drawn size. The flip is carried as a
  // negative width, which turns (2, 3) into (-2, 3).
  bed->transform().setLocalScale({2, 3, 1});
  bed->transform().setLocalRotation(90);
  auto* sr = bed->AddComponent<SpriteRenderer>();
  sr->sprite = "bed_lv1";
  sr->sortingOrder = 5;
  sr->color = {1, 0, 0, 0.5f};
  sr->flipX = true;
  auto* floor = GameObject::Create("Floor")->AddComponent<SpriteRenderer>();  // no sprite: its object's name
  // Order -1 puts the floor before the bed's 5, although it was created later.
  floor->sortingOrder = -1;
  auto* off = GameObject::Create("Hidden")->AddComponent<SpriteRenderer>();
  // A disabled renderer and an inactive object are two separate ways to be left out; both are
  // tried, and neither adds a command to the two expected.
  off->setEnabled(false);
  auto* inactive = GameObject::Create("Inactive");
  inactive->AddComponent<SpriteRenderer>();
  inactive->SetActive(false);

  auto sprites = Drawn(CollectFrame(), Kind::Sprite, Space::World);
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(SpriteName(sprites[0]->sprite), "Floor");
  const DrawCmd& b = *sprites[1];
  EXPECT_EQ(SpriteName(b.sprite), "bed_lv1");
  EXPECT_EQ(b.center, (Vec2{11, 2}));
  EXPECT_EQ(b.size, (Vec2{-2, 3}));  // mirrored
  EXPECT_FLOAT_EQ(b.rotation, 90);
  EXPECT_EQ(b.order, 5);
  EXPECT_EQ(b.color, (Color{1, 0, 0, 0.5f}));
}

// A line in its object's space turns and moves with it, a loop closes, the width is in
// units (pixels through the camera) and the material's "_Color" tints it.
TEST_F(SceneProducerTest, LinesDrawTheirPolylineInWorldOrOwnSpace) {
  auto* cam = GameObject::Create("Main Camera");
  cam->setTag("MainCamera");
  cam->AddComponent<Camera>()->orthographicSize = 9.6f;  // 100 pixels a unit on 1920
  auto* ring = GameObject::Create("Ring");
  ring->transform().setPosition({5, 5, 0});
  ring->transform().setLocalRotation(90);
  auto* line = ring->AddComponent<LineRenderer>();
  line->useWorldSpace = false;
  line->loop = true;
  // The orthographic size is half the view's height, so a unit is 1920 / (2 * 9.6) = 100 pixels
  // and a width of 0.05 becomes a thickness of 5.
  line->width = 0.05f;
  line->sortingOrder = 3;
  // A quarter turn and the move to (5, 5) bring these points to (5, 6), (4, 5) and (5, 4). Three
  // points make two segments, and the loop adds a third from (5, 4) back to (5, 6).
  line->positions = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
  line->sharedMaterial = std::make_shared<Material>("ring");
  line->sharedMaterial->SetColor("_Color", {1, 1, 1, 0.5f});
  auto* path = GameObject::Create("Path")->AddComponent<LineRenderer>();
  path->positions = {{0, 0, 0}, {2, 0, 0}};
  GameObject::Create("Dot")->AddComponent<LineRenderer>()->positions = {{0, 0, 0}};  // one point: nothing

  auto lines = Drawn(CollectFrame(), Kind::Line, Space::World);
  // The ring has order 3 and so comes after the path, which takes index 0 and leaves 1 to 3 for
  // the ring.
  ASSERT_EQ(lines.size(), 4u);  // the path's one segment, the ring's three
  const DrawCmd& first = *lines[1];
  EXPECT_NEAR(first.center.x, 5, 1e-4);
  EXPECT_NEAR(first.center.y, 6, 1e-4);  // (1, 0) turned a quarter
  EXPECT_NEAR(first.to.x, 4, 1e-4);
  EXPECT_NEAR(lines[3]->to.y, 6, 1e-4) << "the loop closes on the first point";
  EXPECT_FLOAT_EQ(first.thickness, 5);
  EXPECT_FLOAT_EQ(first.color.a, 0.5f);
  EXPECT_EQ(first.order, 3);
  EXPECT_EQ(lines[0]->to, (Vec2{2, 0}));
}

// The points a multi-point material carries light the sprite they fall on, and only it.
TEST_F(SceneProducerTest, MaterialPointsLightTheSpriteTheyFallOn) {
  // Both floors hold the same material, so each of them meets every point in it. The position of a
  // point has to decide which sprite it lights.
  auto shared = std::make_shared<Material>("floor");
  auto floor = [&](const char* name, Vec3 at) {
    auto* go = GameObject::Create(name);
    go->transform().setPosition(at);
    go->transform().setLocalScale({4, 4, 1});
    auto* s = go->AddComponent<SpriteRenderer>();
    s->sharedMaterial = shared;
    s->sortingOrder = -30;
  };
  // At scale 4 the corridor covers -2 to 2 on both axes and the room 8 to 12 in x. The point (1,
  // 1) is therefore inside the corridor alone, and (30, 0) is outside both.
  floor("Corridor", {0, 0, 0});
  floor("Room", {10, 0, 0});
  shared->SetVector("_Char0", {1, 1, 0, 1});
  shared->SetVector("_Char1", {30, 0, 0, 1});  // on neither
  shared->SetVector("_Off", {0, 0, 0, 0});     // w 0: not a point
  auto circles = Drawn(CollectFrame(), Kind::Circle, Space::World);
  ASSERT_EQ(circles.size(), 2u);  // the disc and its core, once
  EXPECT_EQ(circles[0]->center, (Vec2{1, 1}));
  EXPECT_FLOAT_EQ(circles[0]->radius, kMaterialPointRadius);
  // One above the floor's -30, so the light lies on its sprite but stays under anything of a
  // higher order.
  EXPECT_EQ(circles[0]->order, -29);
}

TEST_F(SceneProducerTest, TextMeshesAndSkeletonsGetPlaceholders) {
  auto* label = GameObject::Create("Gold")->AddComponent<TextMesh>();
  label->text = "+25";
  label->color = {1, 1, 0, 1};
  label->sortingOrder = 20;
  GameObject::Create("Empty")->AddComponent<TextMesh>();  // nothing to write
  auto* boss = GameObject::Create("Boss");
  boss->transform().setPosition({-2, 1, 0});
  // No skeleton data is given, so the picture is named after the object and gets the fixed
  // placeholder size.
  boss->AddComponent<SkeletonAnimation>();
  // The list is kept because a text command is turned back into its string by the list that holds
  // it.
  const DrawList& list = CollectFrame();
  auto texts = Drawn(list, Kind::Text, Space::World);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(list.TextOf(*texts[0]), "+25");
  EXPECT_FLOAT_EQ(texts[0]->fontSize, kTextMeshSize);
  EXPECT_EQ(texts[0]->order, 20);
  auto sprites = Drawn(list, Kind::Sprite, Space::World);
  ASSERT_EQ(sprites.size(), 1u);
  EXPECT_EQ(SpriteName(sprites[0]->sprite), "Boss");
  EXPECT_EQ(sprites[0]->center, (Vec2{-2, 1}));
  EXPECT_EQ(sprites[0]->size, (Vec2{kSkeletonWidth, kSkeletonHeight}));
}

TEST_F(SceneProducerTest, CanvasesDrawInScreenSpaceInTheirOrderWithAlphaFillAndMask) {
  ui::Canvas* hud = ui::CreateCanvas("Hud", nullptr, 10);
  ui::Canvas* popup = ui::CreateCanvas("Popup", nullptr, 20);
  // The popup is filled before the HUD, so the order of drawing checked below has to come from the
  // canvases' orders and not from creation.
  ui::Image* back = ui::CreateImage("Back", popup->gameObject(), {400, 300}, "", {0, 0, 1, 1});
  back->gameObject()->AddComponent<ui::CanvasGroup>()->setAlpha(0.5f);
  ui::Image* cool = ui::CreateImage("Cooldown", hud->gameObject(), {100, 100}, "icon_burn");
  cool->type = ui::ImageType::Filled;
  cool->fillMethod = ui::FillMethod::Radial360;
  cool->setFillAmount(0.25f);
  // The title is a child of the faded image, which lets the last check show that a group's alpha
  // reaches its descendants.
  ui::Text* title = ui::CreateText("Title", back->gameObject(), "<size=70>+</size>5", 40, {300, 80});
  title->alignment = ui::TextAnchor::UpperLeft;
  auto* scrollArea = ui::CreateRect("Viewport", hud->gameObject(), {200, 100});
  scrollArea->AddComponent<ui::RectMask2D>();
  // The row is wider than its viewport, 500 against 200, so it needs the mask. The command carries
  // the mask's rectangle as its clip.
  ui::CreateImage("Row", scrollArea, {500, 40});
  World::Get().StepFrame(1.0f / 30);

  const DrawList& list = CollectFrame();
  std::vector<const DrawCmd*> screen;
  for (uint32_t i : list.Sorted())
    if (list.commands()[i].space == Space::Screen) screen.push_back(&list.commands()[i]);
  // The cooldown, the row, the popup's back and its title. The viewport has a mask but no graphic,
  // and adds no command of its own.
  ASSERT_EQ(screen.size(), 4u);
  // The HUD (order 10) first, in hierarchy order, then the popup (20).
  EXPECT_EQ(SpriteName(screen[0]->sprite), "icon_burn");
  EXPECT_EQ(screen[0]->fill, FillMethod::Radial);
  EXPECT_FLOAT_EQ(screen[0]->fillAmount, 0.25f);
  // An element created without a position sits in the middle of the 1080 x 1920 screen.
  EXPECT_EQ(screen[0]->center, (Vec2{540, 960}));
  EXPECT_EQ(screen[0]->size, (Vec2{100, 100}));
  const DrawCmd& row = *screen[1];
  EXPECT_TRUE(row.clipped);
  // The viewport is centred at 540 and 200 wide, so its left edge is 540 - 100 = 440.
  EXPECT_FLOAT_EQ(row.clip.x, 440);
  EXPECT_FLOAT_EQ(row.clip.width, 200);
  EXPECT_FLOAT_EQ(row.clip.height, 100);
  EXPECT_FLOAT_EQ(screen[2]->color.a, 0.5f);  // the group's alpha
  EXPECT_EQ(screen[2]->order, 20);
  const DrawCmd& t = *screen[3];
  EXPECT_EQ(t.kind, Kind::Text);
  EXPECT_EQ(list.TextOf(t), "+5");  // tags removed
  EXPECT_EQ(t.hAlign, HAlign::Left);
  EXPECT_EQ(t.vAlign, VAlign::Top);
  EXPECT_FLOAT_EQ(t.fontSize, 40);
  EXPECT_EQ(t.size, (Vec2{300, 80}));
  EXPECT_FLOAT_EQ(t.color.a, 0.5f);  // inside the faded group too
}

// An image that preserves its aspect draws a run-time picture in its shape, centred in
// its rectangle; without a picture, or without the flag, it fills the rectangle.
TEST_F(SceneProducerTest, APreservedAspectKeepsADownloadedPicturesShape) {
  auto wide = std::make_shared<Image>();
  wide->width = 128;
  wide->height = 64;
  // Four bytes a pixel, all at 255: an opaque white picture, twice as wide as it is high.
  wide->rgba.assign(128u * 64u * 4u, 255);
  SetPicture("downloads/wide", wide);
  ui::Canvas* c = ui::CreateCanvas("Promo", nullptr, 10);
  ui::Image* kept = ui::CreateImage("Kept", c->gameObject(), {200, 200}, "downloads/wide");
  kept->preserveAspect = true;
  ui::CreateImage("Stretched", c->gameObject(), {200, 200}, "downloads/wide");
  ui::Image* emoji = ui::CreateImage("Emoji", c->gameObject(), {200, 100}, "icon_gem");
  emoji->preserveAspect = true;
  auto sprites = Drawn(CollectFrame(), Kind::Sprite, Space::Screen);
  ASSERT_EQ(sprites.size(), 3u);
  // The shape is 2 to 1, so in a square of 200 the width is the limit and the height becomes 200 *
  // 64 / 128 = 100. The centre stays that of the rectangle.
  EXPECT_EQ(sprites[0]->size, (Vec2{200, 100}));
  EXPECT_EQ(sprites[0]->center, (Vec2{540, 960}));
  EXPECT_EQ(sprites[1]->size, (Vec2{200, 200}));
  EXPECT_EQ(sprites[2]->size, (Vec2{200, 100})) << "an atlas picture has no run-time shape to keep";
  // The picture is registered by name and not owned by an object, and TearDown does not take it
  // out, so the test does it itself.
  RemovePicture("downloads/wide");
}

// The nearest Greyscale at or above an element decides: the lock's own one, set to false, wins
// over the card's. The second card shares the first one's sprite and keeps its colours, so greying
// follows the hierarchy and not the picture.
TEST_F(SceneProducerTest, AGreyscaleGreysWhatLiesBelowItUntilOneBelowBringsTheColoursBack) {
  ui::Canvas* menu = ui::CreateCanvas("Menu");
  ui::Image* card = ui::CreateImage("Card", menu->gameObject(), {300, 300}, "skin_cell");
  ui::CreateText("Name", card->gameObject(), "Ninja", 30, {200, 40});
  ui::Image* lock = ui::CreateImage("Lock", card->gameObject(), {80, 80}, "icon_lock");
  ui::CreateImage("Other", menu->gameObject(), {100, 100}, "skin_cell");
  auto greyed = [] {
    std::vector<bool> out;
    const DrawList& l = CollectFrame();
    for (uint32_t i : l.Sorted()) out.push_back(l.commands()[i].greyed);
    return out;
  };
  EXPECT_EQ(greyed(), (std::vector<bool>{false, false, false, false}));
  auto* grey = card->gameObject()->AddComponent<ui::Greyscale>();
  lock->gameObject()->AddComponent<ui::Greyscale>()->grey = false;
  // The card, its name and its padlock, then the other card.
  EXPECT_EQ(greyed(), (std::vector<bool>{true, true, false, false}));
  // A disabled Greyscale counts as none, so the card and its name get their colours back without
  // the component being removed.
  grey->setEnabled(false);
  EXPECT_EQ(greyed(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(SceneProducerTest, AHalfSizeScreenHalvesTheUi) {
  // Half of the 1080 x 1920 reference in both directions gives a factor of 0.5: font size 40
  // becomes 20, 200 x 60 becomes 100 x 30, and the centre moves to (270, 480).
  Screen::SetResolution(540, 960);
  ui::Canvas* hud = ui::CreateCanvas("Hud");
  ui::Text* gold = ui::CreateText("Gold", hud->gameObject(), "120", 40, {200, 60});
  (void)gold;
  World::Get().StepFrame(1.0f / 30);
  auto texts = Drawn(CollectFrame(), Kind::Text, Space::Screen);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_FLOAT_EQ(texts[0]->fontSize, 20);
  EXPECT_EQ(texts[0]->size, (Vec2{100, 30}));
  EXPECT_EQ(texts[0]->center, (Vec2{270, 480}));
}

}  // namespace

namespace {

// The shipped look's poses: an attack squashes on its hit, a death fades.
TEST_F(SceneProducerTest, ASkeletonsClipPosesItsPictureOnTheFrameItsEventFires) {
  // The hit lies halfway through the attack, at 0.35 of 0.7 seconds, so one update of 0.35 lands
  // right on it.
  auto data = SkeletonData::FromJson(nlohmann::json::parse(R"({"name": "hero", "skins": ["default"], "animations": [
      {"name": "attack", "duration": 0.7, "events": [{"name": "hit", "time": 0.35}]},
      {"name": "die", "duration": 1.0}]})"),
                                     "hero.json");
  auto* go = GameObject::Create("Hero");
  auto* sk = go->AddComponent<SkeletonAnimation>();
  sk->skeletonDataAsset = data;
  sk->Initialize(true);
  ASSERT_TRUE(sk->valid());
  sk->color = {1, 0.5f, 0.5f, 1};
  sk->sortingOrder = 6;
  bool hit = false;
  auto hitSub = sk->state()->Event.Connect([&](TrackEntry*, const EventData& e) { hit |= e.name == "hit"; });
  sk->state()->SetAnimation(0, "attack", false);
  // Returns a copy, because start is still compared after later frames have been collected. at(0)
  // throws if the skeleton drew nothing, which fails the test instead of reading past the end.
  auto sprite = [] { return *Drawn(CollectFrame(), Kind::Sprite, Space::World).at(0); };
  // An update of zero leaves the clip at its first moment, which gives the pose that the blow is
  // measured against.
  sk->state()->Update(0);
  const DrawCmd start = sprite();
  EXPECT_EQ(start.order, 6);
  EXPECT_EQ(start.color.g, 0.5f);
  sk->state()->Update(0.35f);
  ASSERT_TRUE(hit);
  const DrawCmd blow = sprite();
  // A squash: more than a fifth wider, and at the same time lower.
  EXPECT_GT(blow.size.x, start.size.x * 1.2f);
  EXPECT_LT(blow.size.y, start.size.y);
  // The clip's name is there for the developer's overlay only.
  bool label = false;
  for (const DrawCmd& c : CurrentFrame().commands()) label |= c.kind == Kind::Text && c.debugOnly;
  EXPECT_TRUE(label);
  sk->state()->SetAnimation(0, "die", false);
  // Half of a one-second clip, so about half of the alpha is left.
  sk->state()->Update(0.5f);
  EXPECT_NEAR(sprite().color.a, 0.5f, 0.05f);
  // The total is now 1.1 seconds, past the clip's end. The clip does not loop, so the picture has
  // to stay faded out and not come back.
  sk->state()->Update(0.6f);
  EXPECT_NEAR(sprite().color.a, 0.0f, 0.01f);
}

TEST_F(SceneProducerTest, ASkeletonInACanvasIsItsPictureInItsRectangleMovedByItsClip) {
  auto data = SkeletonData::FromJson(nlohmann::json::parse(R"({"name": "trophy", "skins": ["default", "gold"],
      "animations": [{"name": "die", "duration": 1.0}]})"),
                                     "trophy.json");
  ui::Canvas* hud = ui::CreateCanvas("Hud", nullptr, 10);
  GameObject* go = ui::CreateRect("skelWin", hud->gameObject(), {300, 200});
  auto* g = go->AddComponent<ui::SkeletonGraphic>();
  g->skeletonDataAsset = data;
  g->Initialize(true);
  auto sprite = [] { return *Drawn(CollectFrame(), Kind::Sprite, Space::Screen).at(0); };
  const DrawCmd still = sprite();
  // Before a skin is chosen the picture is named after the skeleton; once SetSkin is called it is
  // named after the skin.
  EXPECT_EQ(still.sprite, InternSprite("trophy"));
  EXPECT_FLOAT_EQ(still.size.x, 300);
  EXPECT_FLOAT_EQ(still.size.y, 200);
  EXPECT_FLOAT_EQ(still.center.x, 540) << "in the middle of the screen, where its rectangle is";
  g->SetSkin("gold");
  EXPECT_EQ(sprite().sprite, InternSprite("gold"));
  go->transform().setLocalScale({-1, 1, 1});
  const DrawCmd left = sprite();
  EXPECT_FLOAT_EQ(left.size.x, -300) << "facing left: mirrored";
  // A mirror can also be written as a half turn with a flip, so the rotation is checked too.
  // Adding 360 before the remainder makes whole turns in either direction count as 0.
  EXPECT_NEAR(std::fmod(left.rotation + 360.0f, 360.0f), 0, 1e-3) << "not turned upside down";
  go->transform().setLocalScale({1, 1, 1});
  g->AnimationState()->SetAnimation(0, "die", false);
  // The graphic is not updated by hand here: the world's frames drive it. Five frames of 0.1 reach
  // 0.5 of the one-second clip; had one frame been missed, the alpha would be near 0.6 and outside
  // the tolerance.
  World::Get().StepFrames(5, 0.1f);
  EXPECT_NEAR(sprite().color.a, 0.5f, 0.05f) << "the clip's pose, on the game's frame time";
}

}  // namespace
