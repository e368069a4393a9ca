#pragma once
// The Recast/Detour state behind NavMesh and its components; engine-internal.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/connection.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_obstacle.h"

namespace engine {

struct TileCacheParts;
struct NavBakeInput;

class NavSystem {
 public:
  static NavSystem& Get();

  void Install();
  // With `bakedAsset` (see NavMesh::Bake), its layers are used when they were baked from
  // the same input; otherwise the mesh is voxelised.
  bool Build(const NavMeshSource& source, const NavMeshBuildSettings& settings, const void* owner,
             const std::string& bakedAsset = {});
  // Drops the mesh; with an owner, only when that owner built the current one.
  void Clear(const void* owner = nullptr);
  bool built() const { return crowd_ != nullptr; }
  const NavMeshBuildSettings& settings() const { return settings_; }

  void Add(NavMeshAgent* a);
  void Remove(NavMeshAgent* a);
  void Add(NavMeshObstacle* o);
  void Remove(NavMeshObstacle* o);

  bool SetDestination(NavMeshAgent* a, Vec3 target);
  bool Warp(NavMeshAgent* a, Vec3 position);
  void ResetPath(NavMeshAgent* a);
  void SetStopped(NavMeshAgent* a, bool stopped);
  void ApplyParams(NavMeshAgent* a);
  Vec3 Velocity(const NavMeshAgent* a) const;

  void Step(float dt);

 private:
  NavSystem();

  bool Nearest(Vec2 p, dtPolyRef* ref, float* pt) const;
  void Place(NavMeshAgent* a);
  void Unplace(NavMeshAgent* a);
  bool Teleport(NavMeshAgent* a, Vec2 p);
  bool Repath(NavMeshAgent* a);
  void UpdateCorners(NavMeshAgent* a);
  void ClearPath(NavMeshAgent* a, NavMeshPathStatus status);
  void Steer(NavMeshAgent* a, float dt);
  void AfterMove(NavMeshAgent* a);
  // The phases of Build around its tiles.
  bool SetUpMesh(const NavBakeInput& in, const NavMeshBuildSettings& s);
  bool SetUpCrowd(const NavMeshBuildSettings& s);
  bool SyncObstacles();
  void FlushCache();
  void DestroyMesh();

  NavMeshBuildSettings settings_;
  // Kept as an untyped address: good for comparing with the owner passed to Clear, not for
  // reaching the object.
  const void* owner_ = nullptr;
  // TileCacheParts is incomplete here, so code that destroys a NavSystem must see its full
  // definition. The raw pointers below are not released by their own destruction.
  std::unique_ptr<TileCacheParts> parts_;
  dtTileCache* cache_ = nullptr;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  dtCrowd* crowd_ = nullptr;
  dtQueryFilter filter_;
  std::vector<dtPolyRef> path_;  // scratch of Repath
  std::vector<NavMeshAgent*> agents_;
  std::vector<NavMeshObstacle*> obstacles_;
  bool obstaclesRemoved_ = false;
  bool replanAll_ = false;
  Connection hook_;
};

}  // namespace engine
