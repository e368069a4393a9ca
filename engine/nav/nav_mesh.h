#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// What a navigation mesh is built from, in world units of the XY plane: the floor as
// convex polygons (either winding; overlaps are fine) and the walls cut out of it as
// convex polygons. A concave area is given as several convex pieces.
struct NavMeshSource {
  std::vector<std::vector<Vec2>> walkable;
  std::vector<std::vector<Vec2>> walls;

  void AddWalkableRect(Vec2 min, Vec2 max) { walkable.push_back(Rect(min, max)); }
  void AddWalkable(std::vector<Vec2> convexPolygon) { walkable.push_back(std::move(convexPolygon)); }
  void AddWallRect(Vec2 min, Vec2 max) { walls.push_back(Rect(min, max)); }
  void AddWall(std::vector<Vec2> convexPolygon) { walls.push_back(std::move(convexPolygon)); }

  static std::vector<Vec2> Rect(Vec2 min, Vec2 max) { return {min, {max.x, min.y}, max, {min.x, max.y}}; }
};

struct NavMeshBuildSettings {
  // Voxel size. 0.1 resolves a 1-unit door gap in 10 cells; a 20 x 30 map is then
  // 60 000 cells and builds in about 15 ms, and a moving door leaf re-carves its tile
  // in well under a tenth of a millisecond.
  float cellSize = 0.1f;
  // Agents' centres keep this far from walls, obstacles and the floor's edge.
  float agentRadius = 0.3f;
  // Tile side in voxels: obstacles rebuild only the tiles they touch.
  int tileSize = 64;
  int maxObstacles = 128;
  int maxAgents = 64;
};

// Where the layers of the last mesh built came from.
enum class NavMeshOrigin { Voxelised, Kept, Baked };

// The one navigation mesh of the world, with door-style box obstacles carved into it
// (NavMeshObstacle) and the agents that walk it (NavMeshAgent).
//
// Agents step once per frame in FramePhase::Animation, that is after Update and the
// tasks and before tweens and LateUpdate, by the scaled frame time (in sub-steps of at
// most 0.05 s). Obstacle changes are carved at the start of that step (or by the next
// SetDestination, if sooner), and every agent with a destination then re-plans at once.
// Paths are found synchronously: a destination set during Update already has its path,
// status and remaining distance.
// Nothing in it is random: the same inputs and frame deltas give the same positions.
class NavMesh {
 public:
  // Registers the step with the world. Idempotent; after World::Reset the next call (or
  // build, or agent enabled) registers it again and drops the old mesh.
  static void Install();
  // Replaces the mesh. Bad polygons are skipped with a warning; false, with no mesh,
  // when nothing walkable is left. Enabled agents are placed on the new mesh.
  static bool Build(const NavMeshSource& source, const NavMeshBuildSettings& settings = {});
  static void Clear();
  static bool IsBuilt();
  // Settings of the current mesh (the defaults when none is built).
  static const NavMeshBuildSettings& settings();
  // The mesh that Build would voxelise, with what it was voxelised from, as bytes to
  // keep as an asset (empty when nothing can be built). Built from the same input
  // again, a surface naming that asset loads its layers instead of voxelising.
  static std::string Bake(const NavMeshSource& source, const NavMeshBuildSettings& settings = {});
  // Voxelised now, kept from the last build in this process, or read from a bake.
  static NavMeshOrigin LastBuildOrigin();
};

}  // namespace engine
