#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"

using namespace engine;

namespace {

constexpr int kTileLayer = 8;
constexpr int kBonusLayer = 9;

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    World::Get().SetClock(std::make_shared<ManualClock>());
    LayerMask::SetLayerName(kTileLayer, "Tile");
    LayerMask::SetLayerName(kBonusLayer, "ItemBonus");
    Physics2D::Install();
  }
  void TearDown() override { World::Get().Reset(); }

  static GameObject* Box(const std::string& name, Vec3 pos, Vec2 size, bool trigger = false, int layer = 0) {
    GameObject* go = GameObject::Create(name);
    go->transform().setPosition(pos);
    go->setLayer(layer);
    auto* box = go->AddComponent<BoxCollider2D>();
    box->setSize(size);
    box->setIsTrigger(trigger);
    return go;
  }
  // One fixed step (0.02 s) per call.
  static void FixedSteps(int n) { World::Get().StepFrames(n, Time::kFixedDelta); }
};

TEST_F(PhysicsTest, RaycastReturnsNearestHitWithTriggersAndLayerMasks) {
  Box("trigger-tile", {3, 0}, {1, 1}, true, kTileLayer);
  Box("wall", {6, 0}, {1, 1});
  Box("ignored", {1.5f, 0}, {0.5f, 0.5f}, false, LayerMask::kIgnoreRaycast);
  const int tileOnly = LayerMask::GetMask({"Tile"});
  const int notTile = Physics2D::kDefaultRaycastLayers & ~tileOnly;

  struct Case {
    const char* what;
    Vec2 origin;
    float distance;
    int mask;
    const char* hit;  // null: no hit
    float at;
  };
  const Case cases[] = {
      {"trigger in front is nearest", {0, 0}, Physics2D::kInfinity, Physics2D::kDefaultRaycastLayers, "trigger-tile",
       2.5f},
      {"mask skips the trigger's layer", {0, 0}, 100, notTile, "wall", 5.5f},
      {"too short", {0, 0}, 2.0f, Physics2D::kDefaultRaycastLayers, nullptr, 0},
      {"only tiles, from behind the tile", {4, 0}, 100, tileOnly, nullptr, 0},
      {"all layers include Ignore Raycast", {0, 0}, 100, Physics2D::kAllLayers, "ignored", 1.25f},
      {"starting inside hits at once", {6, 0.2f}, 100, Physics2D::kDefaultRaycastLayers, "wall", 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit2D hit = Physics2D::Raycast(c.origin, {1, 0}, c.distance, c.mask);
    if (!c.hit) {
      EXPECT_FALSE(hit);
      continue;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->name(), c.hit);
    EXPECT_NEAR(hit.distance, c.at, 1e-3f);
    EXPECT_NEAR(hit.point.x, c.origin.x + c.at, 1e-3f);
  }
}

TEST_F(PhysicsTest, CameraRayHitsTheColliderNearestTheCameraAndHonoursTheMask) {
  Box("tile", {2, 3, 0}, {1, 1}, false, kTileLayer);
  Box("bonus", {2.2f, 3, -1}, {1, 1}, true, kBonusLayer);
  const Ray down{{2.1f, 3.1f, -72.84f}, {0, 0, 1}};

  RaycastHit2D hit = Physics2D::GetRayIntersection(down, 500);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->gameObject()->layer(), kBonusLayer);
  EXPECT_NEAR(hit.distance, 71.84f, 1e-3f);

  hit = Physics2D::GetRayIntersection(down, 500, LayerMask::GetMask({"Tile"}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->name(), "tile");
  EXPECT_NEAR(hit.point.x, 2.1f, 1e-4f);

  EXPECT_FALSE(Physics2D::GetRayIntersection(down, 10));  // stops short of both planes
  EXPECT_FALSE(Physics2D::GetRayIntersection({{5, 5, -72.84f}, {0, 0, 1}}, 500));
}

TEST_F(PhysicsTest, OverlapCircleFindsTouchingCollidersInCreationOrder) {
  Box("tile-b", {0.9f, 0, 0}, {1, 1}, true, kTileLayer);
  Box("tile-a", {-0.9f, 0, 0}, {1, 1}, false, kTileLayer);
  Box("far", {3, 0, 0}, {1, 1}, false, kTileLayer);
  Box("other-layer", {0, 0.2f, 0}, {0.2f, 0.2f});
  auto* capsule = GameObject::Create("capsule");
  capsule->transform().setPosition({0, -1.2f, 0});
  capsule->AddComponent<CapsuleCollider2D>()->setSize({0.4f, 1.4f});

  std::vector<Collider2D*> found;
  found.reserve(8);
  const auto* storage = found.data();
  int n = Physics2D::OverlapCircle({0, 0}, 0.5f, found);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(found[0]->name(), "tile-b");
  EXPECT_EQ(found[1]->name(), "tile-a");
  EXPECT_EQ(found[2]->name(), "other-layer");
  EXPECT_EQ(found[3]->name(), "capsule");  // its upper round end reaches y = -0.3
  EXPECT_EQ(found.data(), storage);        // the caller's storage is reused

  n = Physics2D::OverlapCircle({0, 0}, 0.5f, found, LayerMask::GetMask({"Tile"}));
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(Physics2D::OverlapCircleAll({10, 10}, 0.5f).empty());
}

TEST_F(PhysicsTest, MovedStaticColliderIsSeenAfterTheNextStepOrAnExplicitSync) {
  GameObject* tile = Box("tile", {0, 0}, {1, 1});
  tile->transform().setPosition({5, 0});
  EXPECT_EQ(Physics2D::OverlapCircleAll({5, 0}, 0.1f).size(), 0u);  // not synced yet
  Physics2D::SyncTransforms();
  EXPECT_EQ(Physics2D::OverlapCircleAll({5, 0}, 0.1f).size(), 1u);

  tile->transform().setPosition({-5, 0});
  tile->transform().setLocalScale({3, 3, 1});
  FixedSteps(1);
  EXPECT_EQ(Physics2D::OverlapCircleAll({-6.4f, 0}, 0.05f).size(), 1u);  // scaled to 3 x 3
  EXPECT_EQ(Physics2D::OverlapCircleAll({5, 0}, 0.1f).size(), 0u);
}

// Records the trigger calls its object receives.
class ContactLog : public Component, public TriggerListener2D {
 public:
  void OnTriggerEnter2D(Collider2D* other) override { calls.push_back("enter:" + other->name()); }
  void OnTriggerExit2D(Collider2D* other) override { calls.push_back("exit:" + other->name()); }
  std::vector<std::string> calls;
};

// Pushes its body at a constant velocity each fixed step, as the player's walk does.
class Pusher : public Component {
 public:
  Vec2 velocity;
  void FixedUpdate() override { GetComponent<Rigidbody2D>()->setVelocity(velocity); }
};

GameObject* Player(Vec3 pos, Vec2 velocity) {
  GameObject* p = GameObject::Create("player");
  p->setTag("Player");
  p->transform().setPosition(pos);
  p->AddComponent<Rigidbody2D>();
  p->AddComponent<CircleCollider2D>()->setRadius(0.5f);
  p->AddComponent<Pusher>()->velocity = velocity;
  return p;
}

TEST_F(PhysicsTest, TriggerEnterFiresOncePerEntryAndExitOnLeavingOnBothSides) {
  GameObject* bed = Box("bed", {0, 0}, {1, 1}, true);
  auto* bedLog = bed->AddComponent<ContactLog>();
  GameObject* player = Player({-3.2f, 0, 0}, {5, 0});
  auto* playerLog = player->AddComponent<ContactLog>();

  FixedSteps(20);  // to -1.2 in 0.4 s: not touching yet
  EXPECT_TRUE(bedLog->calls.empty());
  FixedSteps(20);  // inside the bed for many steps
  EXPECT_EQ(bedLog->calls, (std::vector<std::string>{"enter:player"}));
  EXPECT_EQ(playerLog->calls, (std::vector<std::string>{"enter:bed"}));
  FixedSteps(30);  // out the other side
  EXPECT_EQ(bedLog->calls, (std::vector<std::string>{"enter:player", "exit:player"}));
  EXPECT_EQ(playerLog->calls, (std::vector<std::string>{"enter:bed", "exit:bed"}));

  // Back in, then the bed's collider is switched off and on while the player stays.
  player->GetComponent<Pusher>()->velocity = {0, 0};
  player->transform().setPosition({0.2f, 0, 0});
  FixedSteps(2);
  bed->GetComponent<BoxCollider2D>()->setEnabled(false);
  FixedSteps(2);
  bed->GetComponent<BoxCollider2D>()->setEnabled(true);
  FixedSteps(2);
  EXPECT_EQ(bedLog->calls, (std::vector<std::string>{"enter:player", "exit:player", "enter:player", "exit:player",
                                                     "enter:player"}));
}

TEST_F(PhysicsTest, TriggerSeesAColliderMovedByItsTransformAndNotADestroyedOne) {
  GameObject* bed = Box("bed", {0, 0}, {1, 1}, true);
  auto* log = bed->AddComponent<ContactLog>();
  GameObject* bot = Box("bot", {4, 0}, {0.6f, 0.6f});  // no body: moved by its walker
  bot->setTag("Bot");
  FixedSteps(1);
  bot->transform().setPosition({0.3f, 0});
  FixedSteps(1);
  ASSERT_EQ(log->calls, (std::vector<std::string>{"enter:bot"}));
  DestroyImmediate(bot);
  FixedSteps(2);
  EXPECT_EQ(log->calls.size(), 1u);  // nobody to name in an exit
}

// Only pairs with a side that moved or was rebuilt are tested again: each way a side
// can change must still be seen, and a pair where nothing changes keeps its contact.
TEST_F(PhysicsTest, TriggerContactsFollowEveryKindOfChangeAndStayWhileNothingMoves) {
  GameObject* wall = Box("wall", {0, 0}, {1, 1});
  GameObject* holder = GameObject::Create("holder");
  holder->transform().setPosition({5, 0});
  GameObject* zone = Box("zone", {5, 0}, {1, 1}, true);
  zone->transform().SetParent(&holder->transform());
  auto* log = zone->AddComponent<ContactLog>();
  GameObject* other = Box("other", {-5, 0}, {1, 1}, true);
  auto* otherLog = other->AddComponent<ContactLog>();
  FixedSteps(1);
  ASSERT_TRUE(log->calls.empty());

  holder->transform().setPosition({0.8f, 0});  // the trigger moves with its parent
  FixedSteps(1);
  EXPECT_EQ(log->calls, (std::vector<std::string>{"enter:wall"}));
  FixedSteps(50);  // nothing moves: no exit, no second enter
  EXPECT_EQ(log->calls, (std::vector<std::string>{"enter:wall"}));

  zone->GetComponent<BoxCollider2D>()->setSize({0.1f, 0.1f});  // shrinks out of the wall
  FixedSteps(1);
  EXPECT_EQ(log->calls, (std::vector<std::string>{"enter:wall", "exit:wall"}));
  zone->GetComponent<BoxCollider2D>()->setSize({1, 1});  // and grows back in
  FixedSteps(1);
  EXPECT_EQ(log->calls, (std::vector<std::string>{"enter:wall", "exit:wall", "enter:wall"}));
  log->calls.clear();

  // Two triggers: the one that stood still hears the one that came, in pair order.
  other->transform().setPosition({0.8f, 0.5f});
  FixedSteps(1);
  EXPECT_EQ(otherLog->calls, (std::vector<std::string>{"enter:wall", "enter:zone"}));
  EXPECT_EQ(log->calls, (std::vector<std::string>{"enter:other"}));
  // The wall leaves both; the two triggers keep each other.
  wall->transform().setPosition({-0.9f, 0});
  FixedSteps(3);
  EXPECT_EQ(log->calls, (std::vector<std::string>{"enter:other", "exit:wall"}));
  EXPECT_EQ(otherLog->calls, (std::vector<std::string>{"enter:wall", "enter:zone", "exit:wall"}));
}

// A removal cuts a collider's contacts only as of the next step: back by then and still
// touching, nothing is reported; gone for good, each partner hears one exit, even
// after many others were removed around it.
TEST_F(PhysicsTest, ContactsCutByARemovalEndAtTheNextStepUnlessTheColliderIsBack) {
  GameObject* zone = Box("zone", {0, 0}, {2, 2}, true);
  auto* log = zone->AddComponent<ContactLog>();
  GameObject* crate = Box("crate", {0.5f, 0}, {0.5f, 0.5f});
  std::vector<GameObject*> crowd;
  for (int i = 0; i < 40; ++i) crowd.push_back(Box("far", {20.0f + static_cast<float>(i) * 2, 0}, {1, 1}, true));
  FixedSteps(1);
  ASSERT_EQ(log->calls, (std::vector<std::string>{"enter:crate"}));

  auto* box = crate->GetComponent<BoxCollider2D>();
  box->setEnabled(false);
  box->setEnabled(true);  // within one step: the contact stands
  FixedSteps(2);
  EXPECT_EQ(log->calls, (std::vector<std::string>{"enter:crate"}));

  box->setEnabled(false);
  crate->transform().setPosition({0.6f, 0});
  box->setEnabled(true);  // back, moved, still inside
  zone->transform().setPosition({0.1f, 0});  // and the trigger moved too
  FixedSteps(1);
  EXPECT_EQ(log->calls, (std::vector<std::string>{"enter:crate"}));

  for (GameObject* g : crowd) DestroyImmediate(g);  // the simulation's list is squeezed
  box->setEnabled(false);
  FixedSteps(1);
  EXPECT_EQ(log->calls, (std::vector<std::string>{"enter:crate", "exit:crate"}));
  box->setEnabled(true);
  FixedSteps(1);
  EXPECT_EQ(log->calls, (std::vector<std::string>{"enter:crate", "exit:crate", "enter:crate"}));
}

TEST_F(PhysicsTest, DynamicBodyPushedIntoAWallStopsAtItWhileTriggersLetItThrough) {
  Box("door-leaf", {1.5f, 0, 0}, {0.4f, 4}, true);  // a trigger: no obstacle to bodies
  Box("wall", {3, 0, 0}, {1, 10});
  GameObject* player = Player({0, 0, 2.5f}, {5, 0});
  float maxX = 0;
  for (int i = 0; i < 100; ++i) {
    FixedSteps(1);
    maxX = std::max(maxX, player->transform().position().x);
  }
  const float rest = 3.0f - 0.5f - 0.5f;  // wall face minus radius
  EXPECT_NEAR(player->transform().position().x, rest, 0.02f);
  EXPECT_LT(maxX, rest + 0.02f);
  EXPECT_NEAR(player->transform().position().y, 0, 1e-4f);
  EXPECT_EQ(player->transform().position().z, 2.5f);  // depth is the transform's own
  EXPECT_EQ(player->transform().rotation(), 0.0f);     // rotation frozen by default
}

// While the only body rests (asleep) the solver's step is skipped; a wall moved meanwhile
// still stops the body once it is pushed again, and triggers go on seeing moves.
TEST_F(PhysicsTest, BodyAtRestWakesWhenPushedAndMeetsAWallMovedWhileItSlept) {
  GameObject* wall = Box("wall", {30, 0, 0}, {1, 10});
  GameObject* bed = Box("bed", {0, 8, 0}, {1, 1}, true);
  auto* log = bed->AddComponent<ContactLog>();
  GameObject* bot = Box("bot", {4, 8, 0}, {0.6f, 0.6f});
  GameObject* player = Player({0, 0, 0}, {0, 0});
  FixedSteps(60);  // over a second at rest: the body sleeps
  wall->transform().setPosition({2, 0, 0});
  bot->transform().setPosition({0.2f, 8, 0});
  FixedSteps(5);
  EXPECT_EQ(log->calls, (std::vector<std::string>{"enter:bot"}));
  EXPECT_EQ(player->transform().position(), (Vec3{0, 0, 0}));
  player->GetComponent<Pusher>()->velocity = {5, 0};
  FixedSteps(50);
  EXPECT_NEAR(player->transform().position().x, 2.0f - 0.5f - 0.5f, 0.02f);
  player->GetComponent<Pusher>()->velocity = {0, -5};
  FixedSteps(10);
  EXPECT_NEAR(player->transform().position().y, -1.0f, 0.02f);
}

TEST_F(PhysicsTest, BodyTakesATransformMoveAndColliderMovesToTheBodyAddedLater) {
  GameObject* player = Player({0, 0, 0}, {0, 0});
  player->transform().setPosition({10, 10, 0});
  FixedSteps(1);
  EXPECT_EQ(player->transform().position(), (Vec3{10, 10, 0}));
  EXPECT_EQ(Physics2D::OverlapCircleAll({10, 10}, 0.1f).size(), 1u);

  GameObject* crate = Box("crate", {0, 5, 0}, {1, 1});
  auto* body = crate->AddComponent<Rigidbody2D>();
  body->setVelocity({0, 2});
  FixedSteps(10);
  EXPECT_NEAR(crate->transform().position().y, 5.4f, 1e-3f);
  EXPECT_EQ(crate->GetComponent<BoxCollider2D>()->attachedRigidbody(), body);
  body->setEnabled(false);  // the collider stays, static where the body left it
  FixedSteps(5);
  EXPECT_NEAR(crate->transform().position().y, 5.4f, 1e-3f);
  EXPECT_EQ(crate->GetComponent<BoxCollider2D>()->attachedRigidbody(), nullptr);
  EXPECT_EQ(Physics2D::OverlapCircleAll({0, 5.4f}, 0.1f).size(), 1u);
}

TEST_F(PhysicsTest, LayerNamesAndMasks) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Tile"), kTileLayer);
  EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
  EXPECT_EQ(LayerMask::LayerToName(kBonusLayer), "ItemBonus");
  EXPECT_EQ(LayerMask::LayerToName(40), "");
  Log::SetStderr(false);  // the refusal is logged
  EXPECT_FALSE(LayerMask::SetLayerName(32, "Outside"));
  Log::SetStderr(true);
  EXPECT_EQ(LayerMask::GetMask({"Tile", "ItemBonus", "NoSuchLayer"}), (1 << kTileLayer) | (1 << kBonusLayer));
}

TEST_F(PhysicsTest, DegenerateShapeIsKeptUsableWithAMinimumSize) {
  GameObject* flat = Box("flat", {0, 0}, {0, 1});
  FixedSteps(1);
  EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 0.01f).size(), 1u);
  flat->GetComponent<BoxCollider2D>()->setSize({1, 1});
  EXPECT_EQ(Physics2D::OverlapCircleAll({0.4f, 0}, 0.01f).size(), 1u);
}

}  // namespace
