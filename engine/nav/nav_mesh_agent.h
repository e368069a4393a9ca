#pragma once
#include <memory>

#include "engine/core/object.h"

class dtPathCorridor;

namespace engine {

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

// Walks its game object over the navigation mesh (see NavMesh for when it steps). It
// moves the transform's x and y (z and rotation are left alone) and, while stopped,
// follows the transform instead, so that the object can be lifted or slid by other
// code. Enabling it places it on the mesh at the transform's position; an agent that
// cannot be placed reports isOnNavMesh() false and refuses destinations.
//
// Arrival as callers test it: !pathPending() && remainingDistance() <= stoppingDistance()
// && (!hasPath() || velocity() == 0). The agent brakes toward a hundredth of a unit inside
// its stopping distance; as the crowd takes at most acceleration x step off its speed per
// step, it comes to rest about half a step's travel at full speed further in (0.07 at
// 3.5 units/s and 30 steps/s). With a stopping distance below a hundredth it ends exactly
// on the destination.
class NavMeshAgent : public Component {
 public:
  NavMeshAgent();
  ~NavMeshAgent() override;

  float speed() const { return speed_; }
  void setSpeed(float v);
  float acceleration() const { return acceleration_; }
  void setAcceleration(float v);
  float stoppingDistance() const { return stoppingDistance_; }
  void setStoppingDistance(float v);
  // Used to keep agents apart; the mesh itself is cut for NavMeshBuildSettings::agentRadius.
  float radius() const { return radius_; }
  void setRadius(float v);

  // Plans a path at once. The destination is taken to the nearest mesh point within 2
  // units; a path that cannot reach it ends as near as it gets (PathPartial). False,
  // with no path and PathInvalid, when no mesh is near the destination or the agent.
  bool SetDestination(Vec3 target);
  Vec3 destination() const { return destination_; }
  // A stopped agent keeps its path but stands still (its velocity drops to 0 at once).
  bool isStopped() const { return stopped_; }
  void setIsStopped(bool stopped);
  // Moves the agent and its transform to the nearest mesh point and drops the path.
  bool Warp(Vec3 position);
  void ResetPath();

  Vec3 velocity() const;
  // Along the path to its end; 0 without a path.
  float remainingDistance() const { return hasPath_ ? remaining_ : 0.0f; }
  // Paths are planned synchronously, so none is ever pending.
  bool pathPending() const { return false; }
  bool hasPath() const { return hasPath_; }
  NavMeshPathStatus pathStatus() const { return status_; }
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavSystem;
  float speed_ = 3.5f;
  float acceleration_ = 8.0f;
  float stoppingDistance_ = 0.0f;
  float radius_ = 0.3f;

  bool registered_ = false;
  int crowdIndex_ = -1;
  std::unique_ptr<dtPathCorridor> corridor_;
  bool hasPath_ = false;
  NavMeshPathStatus status_ = NavMeshPathStatus::PathComplete;
  float remaining_ = 0;
  Vec2 nextCorner_{};
  Vec3 destination_{};
  Vec2 pos_{};      // where the agent is on the mesh
  Vec2 written_{};  // the transform position it last wrote or saw
  bool stopped_ = false;
  bool arrived_ = false;
  bool avoiding_ = false;
  bool warnedOffMesh_ = false;
};

}  // namespace engine
