/*
 * Checks that a navigation mesh baked to bytes can stand in for voxelising the same input. Room
 * makes the input, NavMesh::Bake turns it into bytes, Write puts them under the resources root,
 * and Surface activates a NavMeshSurface that names them. NavMesh::LastBuildOrigin then tells
 * which way the mesh came about, and the fixture's log listener tells whether a warning went with
 * it. World, Resources and the mesh are shared by the whole process, so the order of builds inside
 * a test matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/resources/resources.h"

using namespace engine;

namespace {

// The wall crosses the room at mid height and stops 2 short of the right side. In Room(20) it
// spans x 0 to 18, so a walk from the lower to the upper half has to go round through x 18 to 20.
// Another width is another input, which a bake of this one must not match.
NavMeshSource Room(float width) {
  NavMeshSource s;
  s.AddWalkableRect({0, 0}, {width, 30});
  s.AddWallRect({0, 14.8f}, {width - 2, 15.2f});
  return s;
}

// A surface built from a baked asset in a folder of its own, with the warnings it logs.
class NavBakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    World::Get().SetClock(std::make_shared<ManualClock>());
    oldRoot_ = Resources::Root();
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("nav_bake_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    Resources::SetRoot(dir_.string());
    listen_ = Log::Listen([this](LogLevel level, std::string_view text) {
      if (level >= LogLevel::Warning) warnings_.emplace_back(text);
    });
  }
  void TearDown() override {
    // The listener holds this fixture's pointer, so it goes before the rest is torn down and can
    // log.
    listen_.Disconnect();
    World::Get().Reset();
    Resources::SetRoot(oldRoot_);
    std::filesystem::remove_all(dir_);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  NavMeshSurface* Surface(const NavMeshSource& source, const std::string& baked) {
    GameObject* go = GameObject::Create("map");
    // Kept inactive while the fields are filled in, so that activation finds both the source and
    // the asset name.
    go->SetActive(false);
    auto* s = go->AddComponent<NavMeshSurface>();
    s->source = source;
    s->bakedAsset = baked;
    go->SetActive(true);
    return s;
  }

  std::filesystem::path dir_;
  std::string oldRoot_;
  Connection listen_;
  std::vector<std::string> warnings_;
};

TEST_F(NavBakeTest, ABakeOfTheSameInputIsLoadedAndKeptThenAnotherMapIsVoxelised) {
  // A map built just before, so that the baked one is not the layers kept in memory.
  ASSERT_TRUE(NavMesh::Build(Room(12)));
  Write("room.navmesh", NavMesh::Bake(Room(20)));
  Surface(Room(20), "room.navmesh");
  ASSERT_TRUE(NavMesh::IsBuilt());
  EXPECT_EQ(NavMesh::LastBuildOrigin(), NavMeshOrigin::Baked);
  // The same map again keeps what it has.
  ASSERT_TRUE(NavMesh::Build(Room(20)));
  EXPECT_EQ(NavMesh::LastBuildOrigin(), NavMeshOrigin::Kept);
  ASSERT_TRUE(NavMesh::Build(Room(12)));
  EXPECT_EQ(NavMesh::LastBuildOrigin(), NavMeshOrigin::Voxelised);
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(NavBakeTest, TheLoadedBakeIsTheMeshAFreshBuildGives) {
  // The same walk on a voxelised mesh and on one read back from its bake.
  auto walk = [](bool fromBake, const std::string& asset) {
    World::Get().Reset();
    // Puts another room's layers in memory, or the second walk would report Kept instead of Baked.
    NavMesh::Build(Room(12));
    GameObject* map = GameObject::Create("map");
    map->SetActive(false);
    auto* s = map->AddComponent<NavMeshSurface>();
    s->source = Room(20);
    if (fromBake) s->bakedAsset = asset;
    map->SetActive(true);
    GameObject* go = GameObject::Create("bot");
    go->transform().setPosition({3, 5, 0});
    auto* a = go->AddComponent<NavMeshAgent>();
    a->SetDestination({3, 25, 0});
    std::vector<Vec3> path;
    // 300 frames of 1/30 s are 10 s of walking, recorded frame by frame.
    for (int i = 0; i < 300; ++i) {
      World::Get().StepFrame(1.0f / 30.0f);
      path.push_back(go->transform().position());
    }
    return std::make_pair(NavMesh::LastBuildOrigin(), path);
  };
  Write("room.navmesh", NavMesh::Bake(Room(20)));
  const auto fresh = walk(false, "");
  const auto baked = walk(true, "room.navmesh");
  EXPECT_EQ(fresh.first, NavMeshOrigin::Voxelised);
  EXPECT_EQ(baked.first, NavMeshOrigin::Baked);
  // Compares positions exactly, with no tolerance: one differing polygon or vertex on the route
  // could show up here.
  EXPECT_EQ(fresh.second, baked.second);
}

TEST_F(NavBakeTest, AStaleOrBrokenBakeIsRefusedWithAWarningAndTheMeshIsVoxelised) {
  const std::string good = NavMesh::Bake(Room(20));
  ASSERT_FALSE(good.empty());
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string otherVersion = good;
  otherVersion[8] = static_cast<char>(otherVersion[8] + 1);  // the Detour versions after the magic
  const std::vector<Case> cases = {
      {"baked from another map", NavMesh::Bake(Room(18))},
      {"baked by another Detour", otherVersion},
      {"cut short", good.substr(0, good.size() / 2)},
      {"one byte more", good + "x"},
      {"not a bake", std::string("{}")},
  };
  for (const Case& c : cases) {
    // Each round needs this: the round before ended with Room(20) voxelised, which would otherwise
    // be kept and the file never tried.
    ASSERT_TRUE(NavMesh::Build(Room(12)));
    // Cleared after the build above, so the count of one below belongs to the surface alone.
    warnings_.clear();
    Write("room.navmesh", c.bytes);
    Surface(Room(20), "room.navmesh");
    EXPECT_TRUE(NavMesh::IsBuilt()) << c.what;
    EXPECT_EQ(NavMesh::LastBuildOrigin(), NavMeshOrigin::Voxelised) << c.what;
    EXPECT_EQ(warnings_.size(), 1u) << c.what;
  }
  // No bake at all is no fault: the mesh is voxelised quietly.
  ASSERT_TRUE(NavMesh::Build(Room(12)));
  warnings_.clear();
  Surface(Room(20), "missing.navmesh");
  EXPECT_EQ(NavMesh::LastBuildOrigin(), NavMeshOrigin::Voxelised);
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(NavBakeTest, NothingToBakeGivesNoBytes) { EXPECT_TRUE(NavMesh::Bake(NavMeshSource{}).empty()); }

}  // namespace
