/*
 * Walks NavMeshAgents over small hand-made maps and checks their paths, arrival, crowding,
 * obstacles and response to mesh changes. A NavMeshSource of walkable and wall polygons goes
 * through NavMesh::Build, which sets the one shared mesh that agents use. An agent plans in
 * SetDestination and moves as the world steps frames of kDt. Resetting the world is followed by a
 * new Build before agents are added, here and in the tests that reset midway. Arrived is the
 * common test for the end of a walk.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_obstacle.h"
#include "engine/nav/nav_mesh_surface.h"

using namespace engine;

namespace {

// Loop limits written as 30 * n therefore stand for n seconds.
constexpr float kDt = 1.0f / 30.0f;

// Two rooms of a 20 x 30 map, split at y = 15 by a wall with a door gap at x in [9, 11].
NavMeshSource TwoRooms() {
  NavMeshSource s;
  // One walkable polygon and two walls: the test of bad polygons depends on these counts, since
  // its warnings name polygons by index.
  s.AddWalkableRect({0, 0}, {20, 30});
  s.AddWallRect({0, 14.8f}, {9, 15.2f});
  s.AddWallRect({11, 14.8f}, {20, 15.2f});
  return s;
}

// Being within the stopping distance is not enough while a path exists: the agent must also stand
// still, or it would count as arrived while still rolling to its stop. Without a path the velocity
// does not matter, so an agent whose destination was refused also counts as arrived.
bool Arrived(const NavMeshAgent* a) {
  Vec3 v = a->velocity();
  return !a->pathPending() && a->remainingDistance() <= a->stoppingDistance() &&
         (!a->hasPath() || (v.x == 0 && v.y == 0));
}

NavMeshAgent* Agent(const std::string& name, Vec3 pos) {
  GameObject* go = GameObject::Create(name);
  // Placed before the component is added, because adding it wakes the agent at once and the tests
  // expect it on the mesh without a step.
  go->transform().setPosition(pos);
  return go->AddComponent<NavMeshAgent>();
}

Vec2 Pos(const NavMeshAgent* a) { return a->transform().position().xy(); }

class NavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    World::Get().SetClock(std::make_shared<ManualClock>());
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
    // mesh.
    ASSERT_TRUE(NavMesh::Build(TwoRooms()));
  }
  void TearDown() override { World::Get().Reset(); }

  static bool StepUntilArrived(NavMeshAgent* a, float seconds) {
    return World::Get().StepUntil([a] { return Arrived(a); }, seconds, kDt);
  }
};

TEST_F(NavTest, AgentWalksAroundTheWallThroughTheDoorAndEndsOnItsDestination) {
  NavMeshAgent* a = Agent("bot", {3, 5, 1.5f});
  ASSERT_TRUE(a->isOnNavMesh());
  ASSERT_TRUE(a->SetDestination({3, 25, 0}));
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
  // Past the near door post at (9, 14.8) the way is about 11.5 to the wall, 0.4 through it and
  // 11.5 on, some 23.4 in all.
  EXPECT_GT(a->remainingDistance(), 22.0f);  // the straight line is 20; the door adds to it
  EXPECT_LT(a->remainingDistance(), 25.0f);

  bool crossedInGap = true, movedRight = false;
  for (int i = 0; i < 30 * 20 && !Arrived(a); ++i) {
    World::Get().StepFrame(kDt);
    Vec2 p = Pos(a);
    // While it is level with the wall, the agent's centre must keep at least 0.25 from the edges
    // of the gap at x = 9 and x = 11.
    if (p.y > 14.7f && p.y < 15.3f && (p.x < 9.25f || p.x > 10.75f)) crossedInGap = false;
    // Start and goal share x = 3, so a move to the right can come just from the detour to the
    // door.
    if (a->velocity().x > 0) movedRight = true;
    EXPECT_LE(a->velocity().Length(), a->speed() + 1e-3f);
  }
  EXPECT_TRUE(Arrived(a));
  EXPECT_TRUE(crossedInGap);
  EXPECT_TRUE(movedRight);
  EXPECT_NEAR(Pos(a).x, 3.0f, 1e-3f);
  EXPECT_NEAR(Pos(a).y, 25.0f, 1e-3f);
  // The destination has z = 0, so walking must not copy its depth to the object.
  EXPECT_EQ(a->transform().position().z, 1.5f);  // depth and rotation are the object's own
  EXPECT_EQ(a->remainingDistance(), 0.0f);
}

TEST_F(NavTest, ACrowdAtOneSpotEachArrivesByTheCallersTestOrKeepsWalking) {
  // Stopping distances about an agent's radius, where crowding agents hold each other
  // just outside: each one either passes the callers' test or is still moving.
  std::vector<NavMeshAgent*> crowd;
  for (int i = 0; i < 4; ++i) {
    NavMeshAgent* a = Agent(fmt::format("boss{}", i), {2.0f + 1.5f * static_cast<float>(i), 5, 0});
    // Gives 0.3, 0.4, 0.5 and 0.6 for the four agents, which all head for the same point.
    a->setStoppingDistance(0.3f + 0.1f * static_cast<float>(i));
    ASSERT_TRUE(a->SetDestination({10, 8, 0}));
    crowd.push_back(a);
  }
  for (int f = 0; f < 30 * 15; ++f) {
    World::Get().StepFrame(kDt);
    for (NavMeshAgent* a : crowd) {
      Vec3 v = a->velocity();
      const bool still = v.x == 0 && v.y == 0;
      // The first three frames are left out, to give the agents time to get going.
      if (still && f > 2) {
        EXPECT_TRUE(Arrived(a)) << a->gameObject()->name() << " stands short at frame " << f;
      }
    }
  }
  // Needed because a crowd that kept moving forever would pass the check in the loop.
  EXPECT_TRUE(std::any_of(crowd.begin(), crowd.end(), Arrived));
}

// Sets a destination in its Update and tests arrival there and in every later frame.
class Walker : public Component {
 public:
  Vec3 target;
  bool sent = false;
  // Starts true so that a walker that never got to send its agent fails the test's EXPECT_FALSE.
  bool arrivedAtSend = true;
  float remainingAtSend = 0;
  int frames = 0, arrivedFrame = -1;
  void Update() override {
    auto* agent = GetComponent<NavMeshAgent>();
    if (!sent) {
      // A refused destination leaves sent false, and the next Update tries again. After a
      // successful send the return below keeps that frame out of the count, so frames is 1 in the
      // frame after it.
      sent = agent->SetDestination(target);
      arrivedAtSend = Arrived(agent);
      remainingAtSend = agent->remainingDistance();
      return;
    }
    ++frames;
    if (arrivedFrame < 0 && Arrived(agent)) arrivedFrame = frames;
  }
};

TEST_F(NavTest, DestinationSetInUpdateHasItsRemainingDistanceInThatFrame) {
  struct Case {
    float stopping, speed;
  };
  for (Case c : {Case{0, 3.5f}, Case{1.0f, 3.5f}, Case{0.3f, 6.0f}}) {
    SCOPED_TRACE(c.stopping);
    // Clears away the agent of the case before, and the mesh is built anew after it.
    World::Get().Reset();
    ASSERT_TRUE(NavMesh::Build(TwoRooms()));
    NavMeshAgent* a = Agent("boss", {5, 2, 0});
    a->setStoppingDistance(c.stopping);
    a->setSpeed(c.speed);
    auto* w = a->gameObject()->AddComponent<Walker>();
    w->target = {15, 2, 0};
    World::Get().StepUntil([w] { return w->arrivedFrame > 0; }, 10, kDt);
    EXPECT_TRUE(w->sent);
    EXPECT_FALSE(w->arrivedAtSend);
    EXPECT_NEAR(w->remainingAtSend, 10.0f, 1e-3f);
    // With a stopping distance of 1 and speed 3.5 this is 9 / 3.5 * 30, about 77 frames. An
    // arrivedFrame still at -1 fails the comparison as well.
    const float minFrames = (10.0f - c.stopping) / c.speed * 30;  // walking at full speed
    EXPECT_GE(static_cast<float>(w->arrivedFrame), minFrames);
    // It stands a hundredth plus half a frame's travel inside its stopping distance, and stays.
    const float left = Vec2::Distance(Pos(a), {15, 2});
    if (c.stopping == 0) {
      EXPECT_EQ(left, 0.0f);
    } else {
      // For stopping distance 1 and speed 3.5 that is 1 - 0.01 - 0.058, about 0.93; for 0.3 and 6
      // it is 0.3 - 0.01 - 0.1 = 0.19.
      EXPECT_NEAR(left, c.stopping - 0.01f - c.speed * kDt / 2, 0.005f);
    }
    World::Get().StepFrames(10, kDt);
    EXPECT_EQ(Vec2::Distance(Pos(a), {15, 2}), left);
  }
}

// A door of two leaves, each carrying an obstacle, closed at x = -0.5 / 0.5 and open at
// -1.5 / 1.5 (local to the door at the gap's centre).
struct Door {
  GameObject* root;
  GameObject* left;
  GameObject* right;
  explicit Door(Vec3 at) {
    root = GameObject::Create("door");
    root->transform().setPosition(at);
    left = Leaf("left", -0.5f);
    right = Leaf("right", 0.5f);
  }
  GameObject* Leaf(const char* name, float x) {
    GameObject* leaf = GameObject::Create(name, root);
    leaf->transform().setLocalPosition({x, 0, 0});
    // Closed leaves have their centres 1.0 apart and are 0.8 wide, which leaves 0.2 between them,
    // too little for an agent.
    leaf->AddComponent<NavMeshObstacle>()->setSize({0.8f, 0.4f});
    return leaf;
  }
  // Takes 0.5 for closed and 1.5 for open. It moves the transforms and nothing else; the obstacles
  // have to notice this themselves.
  void Slide(float x) {
    left->transform().setLocalPosition({-x, 0, 0});
    right->transform().setLocalPosition({x, 0, 0});
  }
  // Switches the obstacles and leaves the door where it stands, so a shut door can be made
  // passable.
  void Carve(bool on) {
    left->GetComponent<NavMeshObstacle>()->setEnabled(on);
    right->GetComponent<NavMeshObstacle>()->setEnabled(on);
  }
};

TEST_F(NavTest, ClosedDoorBlocksThePathAndOpeningOrSwitchingOffTheObstacleClearsIt) {
  Door door({10, 15, 0});
  World::Get().StepFrame(kDt);  // carves the closed leaves
  NavMeshAgent* a = Agent("bot", {10, 5, 0});
  ASSERT_TRUE(a->SetDestination({10, 25, 0}));
  // SetDestination still succeeds with a partial path: the agent walks as far as it can, and
  // Arrived holds at the end of that path.
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);
  ASSERT_TRUE(StepUntilArrived(a, 10));
  EXPECT_LT(Pos(a).y, 15.0f);  // waits at the door
  EXPECT_LT(Vec2::Distance(Pos(a), {10, 15}), 1.0f);

  door.Slide(1.5f);  // the leaves slide open; the carving follows them
  World::Get().StepFrame(kDt);
  // No new SetDestination was made: the agent planned again by itself when the mesh opened.
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
  ASSERT_TRUE(StepUntilArrived(a, 10));
  EXPECT_NEAR(Pos(a).y, 25.0f, 1e-3f);

  door.Slide(0.5f);
  // No frame lies between the slide and this call, so planning must take in the leaves' new
  // places.
  ASSERT_TRUE(a->SetDestination({10, 5, 0}));
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);  // the shut door counts at once
  World::Get().StepFrame(kDt);
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);
  door.Carve(false);
  World::Get().StepFrame(kDt);
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
  ASSERT_TRUE(StepUntilArrived(a, 10));
  EXPECT_NEAR(Pos(a).y, 5.0f, 1e-3f);
}

TEST_F(NavTest, ObstacleTurnsWithItsTransform) {
  // An open field without walls, so that the bar alone can push the probe aside.
  NavMeshSource open;
  open.AddWalkableRect({0, 0}, {10, 20});
  ASSERT_TRUE(NavMesh::Build(open));
  GameObject* bar = GameObject::Create("bar");
  bar->transform().setPosition({5, 10, 0});
  bar->transform().setRotation(45);  // counter-clockwise: its upper end leans left
  bar->AddComponent<NavMeshObstacle>()->setSize({0.2f, 6});
  World::Get().StepFrame(kDt);
  NavMeshAgent* probe = Agent("probe", {1, 1, 0});
  // Both points are 2 from the bar's centre, as 2 * 0.7071 = 1.4142. The left one lies on the
  // turned bar and the right one on its mirror image, so a turn the wrong way would swap the
  // results.
  const Vec2 left{5 - 1.4142f, 10 + 1.4142f}, right{5 + 1.4142f, 10 + 1.4142f};
  ASSERT_TRUE(probe->Warp(left));
  EXPECT_GT(Vec2::Distance(Pos(probe), left), 0.2f);  // inside the cut: pushed out of it
  ASSERT_TRUE(probe->Warp(right));
  EXPECT_LT(Vec2::Distance(Pos(probe), right), 1e-3f);
}

TEST_F(NavTest, WarpMovesAgentAndTransformDropsThePathAndRefusesPointsOffTheMesh) {
  NavMeshAgent* a = Agent("bot", {3, 5, 0});
  ASSERT_TRUE(a->SetDestination({3, 25, 0}));
  World::Get().StepFrames(5, kDt);
  ASSERT_TRUE(a->Warp({15, 25, 0}));
  EXPECT_EQ(Pos(a), (Vec2{15, 25}));
  EXPECT_FALSE(a->hasPath());
  EXPECT_EQ(a->velocity(), (Vec3{}));
  // More frames after the warp show that the old destination no longer pulls the agent.
  World::Get().StepFrames(5, kDt);
  EXPECT_EQ(Pos(a), (Vec2{15, 25}));

  // The wall covers y from 14.8 to 15.2. Warp still succeeds here, because there is mesh close by,
  // and the agent ends more than 0.2 clear of either face.
  ASSERT_TRUE(a->Warp({5, 15, 0}));  // into the wall: out to its nearer side
  EXPECT_TRUE(Pos(a).y < 14.6f || Pos(a).y > 15.4f);
  EXPECT_FALSE(a->Warp({100, 100, 0}));
  EXPECT_TRUE(std::fabs(Pos(a).y - 15) > 0.4f);
}

TEST_F(NavTest, StoppedAgentStandsStillAndFollowsItsTransformUntilResumed) {
  NavMeshAgent* a = Agent("boss", {5, 3, 0});
  ASSERT_TRUE(a->SetDestination({15, 3, 0}));
  World::Get().StepFrames(10, kDt);
  a->setIsStopped(true);
  // Checked before any step: stopping takes effect at once.
  EXPECT_EQ(a->velocity(), (Vec3{}));
  const Vec2 held = Pos(a);
  World::Get().StepFrames(10, kDt);
  EXPECT_EQ(Pos(a), held);

  // Lifted and dropped by other code (a knock-up): the agent does not pull it back.
  a->transform().setPosition({held.x, held.y + 2, 0});
  World::Get().StepFrames(3, kDt);
  EXPECT_EQ(Pos(a), (Vec2{held.x, held.y + 2}));
  a->transform().setPosition({held.x, held.y, 0});
  World::Get().StepFrame(kDt);

  a->setIsStopped(false);
  // The path outlives both the stop and the moves made from outside, so resuming needs no new
  // destination.
  EXPECT_TRUE(a->hasPath());
  ASSERT_TRUE(StepUntilArrived(a, 10));
  EXPECT_NEAR(Pos(a).x, 15.0f, 1e-3f);
}

TEST_F(NavTest, DestinationOffTheMeshIsInvalidAndAnAgentWithoutAMeshRefusesToPlan) {
  NavMeshAgent* a = Agent("bot", {3, 5, 0});
  EXPECT_FALSE(a->SetDestination({100, 100, 0}));
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathInvalid);
  EXPECT_FALSE(a->hasPath());
  // Arrived cannot tell a refused destination from a finished walk, so callers must look at
  // SetDestination's result.
  EXPECT_TRUE(Arrived(a));  // nothing to walk

  NavMesh::Clear();
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(a->SetDestination({3, 10, 0}));
  ASSERT_TRUE(NavMesh::Build(TwoRooms()));
  EXPECT_TRUE(a->isOnNavMesh());  // placed again on the new mesh
  EXPECT_TRUE(a->SetDestination({3, 10, 0}));
}

// Runs four agents through the one door from both sides for 12 seconds. The trace holds four
// positions per frame, in the order a, b, c, d.
std::vector<Vec2> Crossing() {
  World::Get().Reset();
  EXPECT_TRUE(NavMesh::Build(TwoRooms()));
  std::vector<NavMeshAgent*> agents{Agent("a", {4, 4, 0}), Agent("b", {16, 4, 0}), Agent("c", {10, 26, 0}),
                                    Agent("d", {10, 3, 0})};
  agents[0]->SetDestination({16, 26, 0});
  agents[1]->SetDestination({4, 26, 0});
  agents[2]->SetDestination({10, 3, 0});
  agents[3]->SetDestination({10, 27, 0});
  std::vector<Vec2> trace;
  for (int i = 0; i < 30 * 12; ++i) {
    World::Get().StepFrame(kDt);
    for (auto* a : agents) trace.push_back(Pos(a));
  }
  return trace;
}

// The second build of the same map reuses the first one's layers: nothing may differ.
TEST_F(NavTest, SameInputsGiveTheSamePositions) {
  NavMeshSource other;
  other.AddWalkableRect({0, 0}, {12, 12});
  ASSERT_TRUE(NavMesh::Build(other));  // so that the first crossing builds from scratch
  std::vector<Vec2> first = Crossing();
  std::vector<Vec2> second = Crossing();
  ASSERT_EQ(first.size(), second.size());
  // Compared exactly, with no tolerance. The first difference ends the test, as later samples
  // build on it.
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "at sample " << i;
  // They met in the door and got through it.
  EXPECT_GT(first[first.size() - 4].y, 25.0f);
  // The last four samples are the final frame, so size - 4 is a, bound for y = 26, and size - 2 is
  // c, bound for y = 3.
  EXPECT_LT(first[first.size() - 2].y, 5.0f);
}

TEST_F(NavTest, BadPolygonsAreSkippedWithAWarningAndNothingWalkableBuildsNothing) {
  std::vector<std::string> lines;
  auto sink = Log::Listen([&](LogLevel, std::string_view s) { lines.emplace_back(s); });
  // The warnings are expected and still reach the listener, so they are kept off the console until
  // the builds are done.
  Log::SetStderr(false);
  NavMeshSource s = TwoRooms();
  s.AddWalkable({{30, 0}, {40, 0}, {31, 1}, {40, 10}, {30, 10}});  // not convex
  s.AddWall({{1, 1}, {2, 2}});                                      // two points
  s.AddWall({{3, 3}, {4, 4}, {5, 5}});                              // no area
  // Bad polygons do not fail the build as long as something walkable is left.
  EXPECT_TRUE(NavMesh::Build(s));
  EXPECT_FALSE(NavMesh::Build(NavMeshSource{}));
  // A failed build also removes the mesh that stood before it.
  EXPECT_FALSE(NavMesh::IsBuilt());
  sink.Disconnect();
  Log::SetStderr(true);
  auto has = [&](const char* text) {
    for (auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  };
  // Indices count from 0 within each kind. TwoRooms takes walkable 0 and walls 0 and 1, so the bad
  // ones are walkable 1 and walls 2 and 3.
  EXPECT_TRUE(has("walkable polygon 1 is not convex"));
  EXPECT_TRUE(has("wall polygon 2 has 2 points"));
  EXPECT_TRUE(has("wall polygon 3 has no area"));
  EXPECT_TRUE(has("nothing walkable"));
}

TEST_F(NavTest, SurfaceBuildsItsMeshWhereItsObjectIsAndRemovesItWhenDisabled) {
  NavMesh::Clear();
  GameObject* map = GameObject::Create("map");
  map->transform().setPosition({100, 0, 0});
  // Inactive while the source is filled in, because the surface builds when it is enabled and
  // would otherwise find an empty source.
  map->SetActive(false);
  auto* surface = map->AddComponent<NavMeshSurface>();
  surface->source.AddWalkableRect({0, 0}, {10, 10});
  map->SetActive(true);
  ASSERT_TRUE(NavMesh::IsBuilt());
  NavMeshAgent* a = Agent("bot", {105, 5, 0});
  EXPECT_TRUE(a->isOnNavMesh());
  // (5, 5) is inside the rectangle in the map's own coordinates, but in the world the mesh runs
  // from x = 100 to 110.
  EXPECT_FALSE(a->SetDestination({5, 5, 0}));
  map->SetActive(false);
  EXPECT_FALSE(NavMesh::IsBuilt());
  EXPECT_FALSE(a->isOnNavMesh());
}

}  // namespace
