/*
 * Owns the navigation mesh at run time and moves agents over it. Each step first carves changed
 * obstacles, then brings agents whose transform or mesh has changed back into line, and then, in
 * short sub-steps, sets velocities, lets the crowd move everyone and follows each path. Positions
 * go back to the transforms at the end. An agent's crowdIndex_ is -1 while it is off the mesh, and
 * written_ tells a move by other code from the system's own. Obstacle changes reach the agents'
 * paths through replanAll_.
 */
#include "engine/nav/nav_system.h"

#include <DetourCommon.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/nav/nav_internal.h"

namespace engine {

namespace {

// Half sizes of the search box in Recast's order: 2 units either way in the game's plane and 1 in
// height.
const float kQueryExtents[3] = {2.0f, 1.0f, 2.0f};
// Sizes both path_ and the agents' corridors, so a found path fits into a corridor.
constexpr int kMaxPath = 256;
constexpr int kMaxCorners = 16;
constexpr float kArriveEpsilon = 0.01f;
constexpr float kMaxSubStep = 0.05f;   // long frames are split so agents cannot skip corners
constexpr float kObstacleMove = 0.1f;  // a door leaf is re-carved after moving this far
constexpr float kObstacleTurn = 1.0f;  // or turning this many degrees

// Within this of the end an agent has arrived: its stopping distance, or the last
// hundredth of a unit, which it then lands on.
float ArrivalDistance(const NavMeshAgent& a) { return std::max(a.stoppingDistance(), kArriveEpsilon); }

// The current velocity is cleared along with the wanted ones; the crowd changes speed gradually
// from it, so an agent would otherwise coast on.
void ZeroMotion(dtCrowdAgent* ag) {
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->dvel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  dtVset(ag->disp, 0, 0, 0);
}

}  // namespace

NavSystem& NavSystem::Get() {
  static NavSystem* s = new NavSystem();  // outlives the components it serves
  return *s;
}

NavSystem::NavSystem() : path_(kMaxPath) {
  // WalkableFlags puts this flag on each polygon it processes; without it in the filter the
  // queries would find nothing.
  filter_.setIncludeFlags(kFlagWalk);
  filter_.setExcludeFlags(0);
}

void NavSystem::Install() {
  // The token is held by the hook's closure, so it expires when the world drops its hooks, and the
  // next call then installs afresh.
  if (!hookToken_.expired()) return;
  // After a reset: no mesh from an earlier run survives.
  DestroyMesh();
  owner_ = nullptr;
  settings_ = {};
  auto token = std::make_shared<int>(0);
  hookToken_ = token;
  World::Get().AddPhaseHook(FramePhase::Animation, [token] {
    (void)token;  // lives as long as the hook
    NavSystem::Get().Step(Time::deltaTime());
  });
}

void NavSystem::DestroyMesh() {
  for (auto* a : agents_) {
    a->crowdIndex_ = -1;
    ClearPath(a, NavMeshPathStatus::PathComplete);
  }
  for (auto* o : obstacles_) o->ref_ = 0;
  obstaclesRemoved_ = false;
  replanAll_ = false;
  // The crowd and the query work on the mesh and the cache uses parts_, so users go before what
  // they use.
  dtFreeCrowd(crowd_);
  dtFreeNavMeshQuery(query_);
  dtFreeTileCache(cache_);
  dtFreeNavMesh(mesh_);
  crowd_ = nullptr;
  query_ = nullptr;
  cache_ = nullptr;
  mesh_ = nullptr;
  parts_.reset();
}

void NavSystem::Clear(const void* owner) {
  // A null owner clears whatever mesh there is; any other clears only the mesh built under it.
  if (owner && owner != owner_) return;
  DestroyMesh();
  owner_ = nullptr;
}

// ---------------------------------------------------------------- agents

namespace {
dtCrowdAgentParams ParamsOf(const NavMeshAgent& a, float radius, float speed, float accel, unsigned char flags) {
  dtCrowdAgentParams p{};
  p.radius = radius;
  p.height = 2.0f;
  p.maxAcceleration = accel;
  p.maxSpeed = speed;
  // Ranges grow with the agent: a radius of 0.3 looks 3.6 units around for neighbours.
  p.collisionQueryRange = radius * 12.0f;
  p.pathOptimizationRange = radius * 30.0f;
  p.separationWeight = 0;
  p.updateFlags = flags;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  p.userData = const_cast<NavMeshAgent*>(&a);
  return p;
}
}  // namespace

void NavSystem::Add(NavMeshAgent* a) {
  Install();
  if (a->registered_) return;
  a->registered_ = true;
  // The corridor is kept while the agent is disabled, because its init may run only once.
  if (!a->corridor_) {
    a->corridor_ = std::make_unique<dtPathCorridor>();
    a->corridor_->init(kMaxPath);
  }
  agents_.push_back(a);
  ClearPath(a, NavMeshPathStatus::PathComplete);
  Place(a);
}

void NavSystem::Remove(NavMeshAgent* a) {
  if (!a->registered_) return;
  a->registered_ = false;
  Unplace(a);
  ClearPath(a, NavMeshPathStatus::PathComplete);
  std::erase(agents_, a);
}

bool NavSystem::Nearest(Vec2 p, dtPolyRef* ref, float* pt) const {
  *ref = 0;
  if (!query_) return false;
  float c[3];
  ToRecast(p, c);
  // The query also succeeds when nothing lies in the box, leaving the reference 0, so both are
  // tested.
  return dtStatusSucceed(query_->findNearestPoly(c, kQueryExtents, &filter_, ref, pt)) && *ref != 0;
}

void NavSystem::Place(NavMeshAgent* a) {
  // Does nothing for an agent already placed. Step calls it again for those that are not, so
  // warnedOffMesh_ keeps a failure from being logged every frame.
  if (!built() || a->crowdIndex_ >= 0) return;
  Vec2 tp = a->transform().position().xy();
  dtPolyRef ref;
  float pt[3];
  if (!Nearest(tp, &ref, pt)) {
    if (!a->warnedOffMesh_) {
      Log::Warning("NavMeshAgent on '{}': no navigation mesh within 2 units of ({}, {})", a->name(), tp.x, tp.y);
      a->warnedOffMesh_ = true;
    }
    return;
  }
  dtCrowdAgentParams p = ParamsOf(*a, a->radius_, a->speed_, a->acceleration_, 0);
  int idx = crowd_->addAgent(pt, &p);
  if (idx < 0) {
    if (!a->warnedOffMesh_) {
      Log::Error("NavMeshAgent on '{}': more than {} agents on the mesh", a->name(), settings_.maxAgents);
      a->warnedOffMesh_ = true;
    }
    return;
  }
  a->crowdIndex_ = idx;
  a->warnedOffMesh_ = false;
  a->avoiding_ = false;
  a->pos_ = FromRecast(pt);
  // written_ takes the transform and pos_ the mesh point. Where they differ, the next step that
  // moves agents pulls the object onto the mesh, unless the agent is stopped.
  a->written_ = tp;
  a->corridor_->reset(ref, pt);
}

void NavSystem::Unplace(NavMeshAgent* a) {
  if (a->crowdIndex_ >= 0 && crowd_) crowd_->removeAgent(a->crowdIndex_);
  a->crowdIndex_ = -1;
}

void NavSystem::ClearPath(NavMeshAgent* a, NavMeshPathStatus status) {
  a->hasPath_ = false;
  a->status_ = status;
  a->remaining_ = 0;
  a->arrived_ = false;
}

// Moves the agent in the crowd but not its transform. When no mesh is near it returns false and
// changes nothing.
bool NavSystem::Teleport(NavMeshAgent* a, Vec2 p) {
  if (a->crowdIndex_ < 0) return false;
  dtPolyRef ref;
  float pt[3];
  if (!Nearest(p, &ref, pt)) return false;
  dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowdIndex_);
  ag->corridor.reset(ref, pt);
  ag->boundary.reset();
  dtVcopy(ag->npos, pt);
  ZeroMotion(ag);
  ag->topologyOptTime = 0;
  ag->ncorners = 0;
  // The crowd may have marked the agent invalid when its polygon was rebuilt; this puts it back to
  // walking.
  ag->state = DT_CROWDAGENT_STATE_WALKING;
  a->pos_ = FromRecast(pt);
  if (!a->hasPath_) a->corridor_->reset(ref, pt);  // with a path the caller plans again
  return true;
}

bool NavSystem::Repath(NavMeshAgent* a) {
  if (a->crowdIndex_ < 0) return false;
  dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowdIndex_);
  // Rebuilding a tile makes the references into it stale, so the agent is first put on the polygon
  // now under it. The start is read only after that.
  if (!query_->isValidPolyRef(ag->corridor.getFirstPoly(), &filter_) && !Teleport(a, a->pos_)) {
    ClearPath(a, NavMeshPathStatus::PathInvalid);
    return false;
  }
  const dtPolyRef start = ag->corridor.getFirstPoly();
  float spos[3];
  dtVcopy(spos, ag->npos);
  dtPolyRef end;
  float epos[3];
  if (!Nearest(a->destination_.xy(), &end, epos)) {
    ClearPath(a, NavMeshPathStatus::PathInvalid);
    return false;
  }
  int n = 0;
  dtStatus st = query_->findPath(start, end, spos, epos, &filter_, path_.data(), &n, kMaxPath);
  if (dtStatusFailed(st) || n <= 0) {
    ClearPath(a, NavMeshPathStatus::PathInvalid);
    return false;
  }
  // Unreachable (or too far for the path buffer): go as near as the path gets.
  const bool partial = path_[static_cast<size_t>(n - 1)] != end;
  if (partial) {
    // The target moves to the point of the last reached polygon nearest to it, so that the
    // corridor ends inside its own path.
    float c[3];
    bool over = false;
    if (dtStatusSucceed(query_->closestPointOnPoly(path_[static_cast<size_t>(n - 1)], epos, c, &over)))
      dtVcopy(epos, c);
  }
  a->corridor_->reset(start, spos);
  a->corridor_->setCorridor(epos, path_.data(), n);
  a->hasPath_ = true;
  a->status_ = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  UpdateCorners(a);
  a->arrived_ = a->remaining_ <= ArrivalDistance(*a);
  return true;
}

void NavSystem::UpdateCorners(NavMeshAgent* a) {
  float verts[kMaxCorners * 3];
  unsigned char flags[kMaxCorners];
  dtPolyRef polys[kMaxCorners];
  // The length is summed from corner to corner: from (0,0) by (3,0) to an end at (3,4) it is 3 + 4
  // = 7, and the agent heads for (3,0).
  const int n = a->corridor_->findCorners(verts, flags, polys, kMaxCorners, query_, &filter_);
  const Vec2 target = FromRecast(a->corridor_->getTarget());
  Vec2 prev = FromRecast(a->corridor_->getPos());
  float length = 0;
  for (int i = 0; i < n; ++i) {
    Vec2 c = FromRecast(&verts[i * 3]);
    length += Vec2::Distance(prev, c);
    prev = c;
  }
  // Past the corners looked at, the rest is counted as a straight line.
  if (n == 0 || !(flags[n - 1] & DT_STRAIGHTPATH_END)) length += Vec2::Distance(prev, target);
  a->remaining_ = length;
  a->nextCorner_ = n > 0 ? FromRecast(verts) : target;
}

bool NavSystem::SetDestination(NavMeshAgent* a, Vec3 target) {
  // Stored before anything can fail, since Repath reads it from here.
  a->destination_ = target;
  SyncObstacles();  // a door shut earlier in this frame already counts
  if (a->crowdIndex_ < 0) {
    if (a->registered_) Place(a);
    if (a->crowdIndex_ < 0) {
      if (!a->warnedOffMesh_) {
        Log::Warning("NavMeshAgent on '{}': SetDestination needs an enabled agent on a navigation mesh", a->name());
        a->warnedOffMesh_ = true;
      }
      ClearPath(a, NavMeshPathStatus::PathInvalid);
      return false;
    }
  }
  // Moved by its transform since the last step: plan from where it is now.
  Vec2 tp = a->transform().position().xy();
  if (!(tp == a->written_)) {
    a->written_ = tp;
    Teleport(a, tp);
  }
  return Repath(a);
}

bool NavSystem::Warp(NavMeshAgent* a, Vec3 position) {
  dtPolyRef ref;
  float pt[3];
  // The mesh point is looked up before anything changes, so a refused warp leaves path and
  // transform alone.
  if (!a->registered_ || !Nearest(position.xy(), &ref, pt)) return false;
  ClearPath(a, NavMeshPathStatus::PathComplete);
  Transform& t = a->transform();
  // Set before Place, which reads the transform. The mesh gives x and y, and the caller's z is
  // kept.
  t.setPosition({pt[0], pt[2], position.z});
  if (a->crowdIndex_ < 0) {
    Place(a);
  } else {
    Teleport(a, FromRecast(pt));
  }
  // Read back rather than copied, since the transform may not return exactly what was set, and a
  // difference would look like a move by other code.
  a->written_ = t.position().xy();
  return a->crowdIndex_ >= 0;
}

void NavSystem::ResetPath(NavMeshAgent* a) { ClearPath(a, NavMeshPathStatus::PathComplete); }

void NavSystem::SetStopped(NavMeshAgent* a, bool stopped) {
  if (a->stopped_ == stopped) return;
  a->stopped_ = stopped;
  if (a->crowdIndex_ < 0) return;
  if (stopped) {
    ZeroMotion(crowd_->getEditableAgent(a->crowdIndex_));
    const float zero[3] = {0, 0, 0};
    crowd_->requestMoveVelocity(a->crowdIndex_, zero);
    return;
  }
  // While stopped the agent follows its transform, so it resumes from where the object is now.
  Vec2 tp = a->transform().position().xy();
  if (!(tp == a->written_)) {
    a->written_ = tp;
    Teleport(a, tp);
  }
  if (a->hasPath_) Repath(a);
}

void NavSystem::ApplyParams(NavMeshAgent* a) {
  // An agent off the mesh loses nothing: Place passes its current values when it is added.
  if (a->crowdIndex_ < 0) return;
  dtCrowdAgentParams p = ParamsOf(*a, a->radius_, a->speed_, a->acceleration_,
                                  a->avoiding_ ? DT_CROWD_OBSTACLE_AVOIDANCE : 0);
  crowd_->updateAgentParameters(a->crowdIndex_, &p);
}

Vec3 NavSystem::Velocity(const NavMeshAgent* a) const {
  if (a->crowdIndex_ < 0 || a->stopped_) return {};
  const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
  return {ag->vel[0], ag->vel[2], 0};
}

// ---------------------------------------------------------------- the step

void NavSystem::Steer(NavMeshAgent* a, float dt) {
  if (a->crowdIndex_ < 0) return;
  dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowdIndex_);
  float vel[3] = {0, 0, 0};
  bool avoid = false;
  if (!a->stopped_ && a->hasPath_ && !a->arrived_) {
    // Brakes toward a hundredth inside the stopping distance, so that the callers' arrival
    // test holds where the agent stands; the crowd's limit on slowing down carries it about
    // half a step's travel further in.
    const float brake = std::max(0.0f, a->remaining_ - std::max(0.0f, a->stoppingDistance_ - kArriveEpsilon));
    float speed = a->speed_;
    // The speed from which the agent can still stop within brake. With acceleration 8 and 0.5 left
    // it is sqrt(2 x 8 x 0.5) = 2.83. Zero acceleration is left out, as it would give a speed of 0
    // everywhere.
    if (a->acceleration_ > 0) speed = std::min(speed, std::sqrt(2.0f * a->acceleration_ * brake));
    // Never asks for more than the distance left in one step. With 0.01 left and a step of 0.05
    // this gives 0.2, below the 0.4 of the braking curve at acceleration 8.
    speed = std::min(speed, brake / dt);
    const Vec2 dir = (a->nextCorner_ - a->pos_).Normalized();
    vel[0] = dir.x * speed;
    vel[2] = dir.y * speed;
    // Avoidance bends the velocity: only with company, and not on the last stretch.
    avoid = ag->nneis > 0 && brake > a->radius_;
  }
  // avoiding_ mirrors the crowd's flag, so that ApplyParams can change other values without
  // switching avoidance off.
  if (avoid != a->avoiding_) {
    a->avoiding_ = avoid;
    ag->params.updateFlags = avoid ? DT_CROWD_OBSTACLE_AVOIDANCE : 0;
  }
  // Sent even when it is zero, or an agent that has arrived would keep its last requested
  // velocity.
  crowd_->requestMoveVelocity(a->crowdIndex_, vel);
}

void NavSystem::AfterMove(NavMeshAgent* a) {
  if (a->crowdIndex_ < 0) return;
  dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowdIndex_);
  const Vec2 np = FromRecast(ag->npos);
  if (a->stopped_) {
    if (!(np == a->pos_)) Teleport(a, a->pos_);  // pushed by others: a stopped agent holds
    return;
  }
  a->pos_ = np;
  if (!a->hasPath_) return;
  // The corridor follows the crowd's position; if it cannot, because its polygons have changed,
  // the path is planned again.
  if (!a->corridor_->movePosition(ag->npos, query_, &filter_)) {
    Repath(a);
    return;
  }
  UpdateCorners(a);
  const float stopAt = ArrivalDistance(*a);
  if (a->remaining_ <= stopAt) {
    a->arrived_ = true;
    if (a->stoppingDistance_ < kArriveEpsilon && a->remaining_ > 0) {
      // The last hundredth of a unit: land exactly on the end.
      if (Teleport(a, FromRecast(a->corridor_->getTarget()))) {
        a->corridor_->movePosition(ag->npos, query_, &filter_);
        UpdateCorners(a);
      }
    }
  } else if (a->arrived_) {
    // Pushed back out of its stop: it walks in again rather than stand there unarrived.
    a->arrived_ = false;
  }
}

void NavSystem::Step(float dt) {
  if (!built()) return;
  SyncObstacles();
  // Read after SyncObstacles, which may have just set it. It may also have been set by a
  // SetDestination since the last step.
  const bool rebuilt = replanAll_;
  replanAll_ = false;
  for (size_t i = 0; i < agents_.size(); ++i) {
    NavMeshAgent* a = agents_[i];
    if (a->crowdIndex_ < 0) Place(a);
    if (a->crowdIndex_ < 0) continue;
    Vec2 tp = a->transform().position().xy();
    bool moved = !(tp == a->written_);
    if (moved) {
      a->written_ = tp;
      Teleport(a, tp);
    } else if (rebuilt) {
      Teleport(a, a->pos_);  // its polygon may be gone
    }
    if ((moved || rebuilt) && a->hasPath_) Repath(a);
  }
  // With no time passed, obstacles, placing and paths are still brought up to date; only the
  // movement is skipped.
  if (!(dt > 0)) return;

  // A frame of 0.12 gives 2.4, hence 3 steps of 0.04. The small subtraction keeps rounding from
  // turning a frame of exactly 0.1 into 3 steps instead of 2.
  const int steps = std::max(1, static_cast<int>(std::ceil(dt / kMaxSubStep - 1e-4f)));
  const float h = dt / static_cast<float>(steps);
  for (int s = 0; s < steps; ++s) {
    // All velocities are set before the crowd moves anyone, so agents react to each other's
    // positions from the same moment.
    for (auto* a : agents_) Steer(a, h);
    crowd_->update(h, nullptr);
    for (auto* a : agents_) AfterMove(a);
  }
  for (auto* a : agents_) {
    // A stopped agent follows its transform, so nothing is written back to it.
    if (a->crowdIndex_ < 0 || a->stopped_ || a->pos_ == a->written_) continue;
    Transform& t = a->transform();
    t.setPosition({a->pos_.x, a->pos_.y, t.position().z});
    a->written_ = t.position().xy();
  }
}

// ---------------------------------------------------------------- obstacles

void NavSystem::Add(NavMeshObstacle* o) {
  Install();
  if (o->registered_) return;
  o->registered_ = true;
  // Only registers the box; with seen_ false the next SyncObstacles looks at it and carves it.
  o->ref_ = 0;
  o->failed_ = false;
  o->seen_ = false;
  obstacles_.push_back(o);
}

void NavSystem::Remove(NavMeshObstacle* o) {
  if (!o->registered_) return;
  o->registered_ = false;
  if (o->ref_ && cache_) {
    // This status means the cache's request queue is full. Flushing works the queue off, after
    // which the removal is asked for again.
    if (dtStatusDetail(cache_->removeObstacle(o->ref_), DT_BUFFER_TOO_SMALL)) {
      FlushCache();
      cache_->removeObstacle(o->ref_);
    }
    // The obstacle is about to leave the list, so this flag is how the next sync learns that the
    // mesh changed.
    obstaclesRemoved_ = true;
  }
  o->ref_ = 0;
  std::erase(obstacles_, o);
}

void NavSystem::FlushCache() {
  bool upToDate = false;
  // One update call may rebuild only a single tile, so it is repeated until the cache reports it
  // is done, with a cap against looping forever.
  for (int i = 0; i < 4096 && !upToDate; ++i) cache_->update(0, mesh_, &upToDate);
}

bool NavSystem::SyncObstacles() {
  if (!cache_) return false;
  bool changed = obstaclesRemoved_;
  obstaclesRemoved_ = false;
  const float grow = settings_.agentRadius;
  for (auto* o : obstacles_) {
    Transform& t = o->transform();
    // Carved (or refused) where it still stands: nothing to look at.
    if (o->seen_ && t.version() == o->seenVersion_ && !o->dirty_ && (o->ref_ || o->failed_)) continue;
    o->seen_ = true;
    o->seenVersion_ = t.version();
    const Vec2 c = t.TransformPoint({o->center_.x, o->center_.y, 0}).xy();
    const Vec3 s = t.lossyScale();
    // A door of 2 x 0.2 with an agent radius of 0.3 is cut with half sizes 1.3 x 0.4.
    const Vec2 half{std::fabs(o->size_.x * s.x) * 0.5f + grow, std::fabs(o->size_.y * s.y) * 0.5f + grow};
    const float rot = t.rotation();
    if (o->ref_) {
      // Measured against the pose last carved, not the last frame's, so a slow drift adds up until
      // it triggers a new cut.
      if (!o->dirty_ && half == o->carvedHalf_ && Vec2::Distance(c, o->carvedCenter_) <= kObstacleMove &&
          std::fabs(rot - o->carvedRotation_) <= kObstacleTurn)
        continue;
      if (dtStatusDetail(cache_->removeObstacle(o->ref_), DT_BUFFER_TOO_SMALL)) {
        FlushCache();
        cache_->removeObstacle(o->ref_);
      }
      o->ref_ = 0;
      changed = true;
    }
    if (o->failed_ && !o->dirty_) continue;  // told once; tried again when it changes
    float rc[3];
    ToRecast(c, rc);
    const float he[3] = {half.x, 1.0f, half.y};
    // Recast turns boxes the other way round from the XY plane's counter-clockwise.
    const float yRadians = -rot * kDeg2Rad;
    dtObstacleRef ref = 0;
    dtStatus st = cache_->addBoxObstacle(rc, he, yRadians, &ref);
    if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
      FlushCache();
      st = cache_->addBoxObstacle(rc, he, yRadians, &ref);
    }
    if (dtStatusFailed(st)) {
      Log::Warning("NavMeshObstacle on '{}': not carved (at most {} obstacles)", o->name(), settings_.maxObstacles);
      o->failed_ = true;
      // Clearing this along with setting failed_ stops the box from being tried, and logged, on
      // every step.
      o->dirty_ = false;
      continue;
    }
    o->ref_ = ref;
    o->failed_ = false;
    o->carvedCenter_ = c;
    o->carvedHalf_ = half;
    o->carvedRotation_ = rot;
    o->dirty_ = false;
    changed = true;
  }
  if (changed) {
    // Carried out at once, so that a path planned right after this call already sees the new cuts.
    FlushCache();
    replanAll_ = true;  // every agent plans again at the next step
  }
  return changed;
}

}  // namespace engine
