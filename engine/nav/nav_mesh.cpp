/*
 * Forwards the calls of the public navigation classes to the one NavSystem, which holds the mesh,
 * the crowd and the obstacles. Agents and obstacles add themselves when enabled and remove
 * themselves when disabled. Agent parameters are checked and stored here, while obstacle setters
 * mark the object dirty so that it is carved again later. A surface turns its local polygons into
 * world space and builds the mesh with itself as owner.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourPathCorridor.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_obstacle.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_system.h"

namespace engine {

// ---------------------------------------------------------------- NavMesh

void NavMesh::Install() { NavSystem::Get().Install(); }

// A null owner and no asset name: this mesh belongs to no surface and is not read from a bake.
bool NavMesh::Build(const NavMeshSource& source, const NavMeshBuildSettings& settings) {
  return NavSystem::Get().Build(source, settings, nullptr);
}

void NavMesh::Clear() {
  NavSystem::Get().Install();
  NavSystem::Get().Clear();
}

bool NavMesh::IsBuilt() { return NavSystem::Get().built(); }

const NavMeshBuildSettings& NavMesh::settings() { return NavSystem::Get().settings(); }

// ---------------------------------------------------------------- NavMeshAgent

namespace {
// A negative or non-number parameter keeps the old value, with a warning.
bool Usable(float v, const char* what, const Component* c) {
  // isfinite refuses infinity as well as NaN; zero passes.
  if (std::isfinite(v) && v >= 0) return true;
  Log::Warning("NavMeshAgent on '{}': {} {} ignored", c->name(), what, v);
  return false;
}
}  // namespace

NavMeshAgent::NavMeshAgent() = default;
NavMeshAgent::~NavMeshAgent() {
  // An agent destroyed while still registered must leave here, or NavSystem would keep a dead
  // pointer in the list it walks on each build.
  if (registered_) NavSystem::Get().Remove(this);
}

void NavMeshAgent::setSpeed(float v) {
  if (!Usable(v, "speed", this)) return;
  speed_ = v;
  NavSystem::Get().ApplyParams(this);
}

void NavMeshAgent::setAcceleration(float v) {
  if (!Usable(v, "acceleration", this)) return;
  acceleration_ = v;
  NavSystem::Get().ApplyParams(this);
}

void NavMeshAgent::setStoppingDistance(float v) {
  if (!Usable(v, "stopping distance", this)) return;
  // Unlike speed, acceleration and radius, this value is not followed by ApplyParams.
  stoppingDistance_ = v;
}

void NavMeshAgent::setRadius(float v) {
  if (!Usable(v, "radius", this)) return;
  radius_ = v;
  NavSystem::Get().ApplyParams(this);
}

bool NavMeshAgent::SetDestination(Vec3 target) { return NavSystem::Get().SetDestination(this, target); }
void NavMeshAgent::setIsStopped(bool stopped) { NavSystem::Get().SetStopped(this, stopped); }
bool NavMeshAgent::Warp(Vec3 position) { return NavSystem::Get().Warp(this, position); }
void NavMeshAgent::ResetPath() { NavSystem::Get().ResetPath(this); }
Vec3 NavMeshAgent::velocity() const { return NavSystem::Get().Velocity(this); }

void NavMeshAgent::OnEnable() { NavSystem::Get().Add(this); }
void NavMeshAgent::OnDisable() { NavSystem::Get().Remove(this); }

// ---------------------------------------------------------------- NavMeshObstacle

void NavMeshObstacle::setSize(Vec2 size) {
  if (!std::isfinite(size.x) || !std::isfinite(size.y)) {
    Log::Warning("NavMeshObstacle on '{}': a size that is not a number is ignored", name());
    return;
  }
  // A negative size counts as its mirror image: (-2, 1) is stored as (2, 1).
  size_ = {std::fabs(size.x), std::fabs(size.y)};
  dirty_ = true;
}

void NavMeshObstacle::setCenter(Vec2 center) {
  center_ = center;
  dirty_ = true;
}

void NavMeshObstacle::OnEnable() { NavSystem::Get().Add(this); }
void NavMeshObstacle::OnDisable() { NavSystem::Get().Remove(this); }

// ---------------------------------------------------------------- NavMeshSurface

NavMeshSource NavMeshSurface::WorldSource() const {
  NavMeshSource world;
  const Transform& t = transform();
  auto place = [&](const std::vector<std::vector<Vec2>>& in, std::vector<std::vector<Vec2>>& out) {
    for (const auto& poly : in) {
      auto& o = out.emplace_back();
      o.reserve(poly.size());
      for (Vec2 p : poly) o.push_back(t.TransformPoint(p).xy());
    }
  };
  place(source.walkable, world.walkable);
  place(source.walls, world.walls);
  return world;
}

bool NavMeshSurface::BuildNavMesh() { return NavSystem::Get().Build(WorldSource(), settings, this, bakedAsset); }

// Passes the same pointer that BuildNavMesh gave as owner.
void NavMeshSurface::RemoveData() { NavSystem::Get().Clear(this); }

}  // namespace engine
