#include <cstdlib>
#include <fstream>

#include "engine/core/templates.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/resources/resources.h"

#include "match_fixture.h"

namespace {

// Each map's baked navigation mesh (assets/maps/map_NN.navmesh) is byte for byte what
// baking that map now gives, so a map loads its mesh instead of voxelising it. After a
// change to a map, rewrite them with
//   GAME_WRITE_NAV_BAKES=1 ctest -R BakedNavMesh
TEST_F(MatchTest, EveryMapsBakedNavMeshIsAFreshBakeOfThatMap) {
  const bool write = std::getenv("GAME_WRITE_NAV_BAKES") != nullptr;
  const auto& maps = match_assets::MapAddresses();
  ASSERT_GE(maps.size(), 11u);
  for (const std::string& address : maps) {
    engine::GameObject* go = engine::Templates::Instantiate(address);
    ASSERT_NE(go, nullptr) << address;
    auto* surface = go->GetComponent<engine::NavMeshSurface>();
    ASSERT_NE(surface, nullptr) << address;
    ASSERT_FALSE(surface->bakedAsset.empty()) << address;
    const std::string fresh = engine::NavMesh::Bake(surface->WorldSource(), surface->settings);
    ASSERT_FALSE(fresh.empty()) << address;
    if (write) std::ofstream(engine::Resources::Root() + "/" + surface->bakedAsset, std::ios::binary) << fresh;
    const auto baked = engine::Resources::LoadText(surface->bakedAsset);
    ASSERT_TRUE(baked.has_value()) << surface->bakedAsset << " is missing";
    EXPECT_TRUE(*baked == fresh) << surface->bakedAsset << " is not a fresh bake of " << address;
    // Built from the bake (or kept from an earlier build of the same map), never voxelised.
    if (!write) {
      EXPECT_NE(engine::NavMesh::LastBuildOrigin(), engine::NavMeshOrigin::Voxelised) << address;
    }
    engine::DestroyImmediate(go);
  }
}

}  // namespace
