// NavMeshAgent: moves its object over the scene's navigation mesh towards a destination.
//
// - The crowd simulation moves enabled agents once a frame (after LateUpdate) and writes the
//   position (on the mesh surface) and heading to the transform. Moving the transform by code
//   places the agent there again, as Warp does.
// - SetDestination takes the nearest point of the mesh to the destination; when that point
//   cannot be reached the agent walks to the nearest reachable point. The path is planned at
//   the next crowd update, so PathPending() is true until then.
// - Arrival: once RemainingDistance() is within `stoppingDistance` the agent stops there.
//   HasArrived() is the test callers use: no path pending and the remaining distance within
//   the stopping distance (a fresh destination is never "arrived" before its path is planned).
//   Agents keep their radius away from the mesh's edge, so a destination on the edge (beside a
//   wall, or the nearest reachable point of an unreachable one) is only arrived at with a
//   stopping distance larger than the radius.
// - A stopped agent (`isStopped`) stands where it was stopped: it stops at once, and other
//   agents walk round it instead of pushing it. Resuming takes up the destination again.
// - A disabled agent leaves the crowd and no longer touches its transform, so its object can
//   be moved or parented anywhere; enabling it again places it on the mesh where it then is.
// - Without a mesh (or off it) the agent stands still and logs why, once.
// - `speed`, `acceleration`, `isStopped` and the other fields may be changed at any time; an
//   agent slows to a lowered speed at once (speed 0 halts it where it is).
#pragma once

#include "engine/base/Math.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

class NavMeshAgent final : public Component {
 public:
  float speed = 3.5f;
  float angularSpeed = 120.0f;  // degrees per second
  float acceleration = 8.0f;
  float stoppingDistance = 0.0f;
  float radius = 0.5f;
  float height = 2.0f;
  bool isStopped = false;
  bool updateRotation = true;

  ~NavMeshAgent() override;
  static void Register(TypeBuilder<NavMeshAgent>& t);

  // Returns false when there is no mesh or no mesh point near `target`.
  bool SetDestination(const Vector3& target);
  // Drops the destination; the agent stops.
  void ResetPath();
  // Moves the agent to the mesh point nearest `position` at once.
  bool Warp(const Vector3& position);

  Vector3 Destination() const { return destination_; }
  bool HasPath() const { return hasDestination_; }
  bool PathPending() const;
  bool HasArrived() const { return !PathPending() && RemainingDistance() <= stoppingDistance; }
  Vector3 Velocity() const { return velocity_; }
  // Distance left along the path; 0 without a destination.
  float RemainingDistance() const;
  bool IsOnNavMesh() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class NavSystem;
  int crowdIndex_ = -1;
  bool registered_ = false;
  bool hasDestination_ = false;
  bool arrived_ = false;
  bool loggedProblem_ = false;
  bool appliedStopped_ = false;
  unsigned long long writtenVersion_ = 0;
  Vector3 destination_{0, 0, 0};
  Vector3 velocity_{0, 0, 0};
  Vector3 heldPosition_{0, 0, 0};  // where a stopped agent stands
  Vector3 pathEnd_{0, 0, 0};       // where the path of an arrived agent ended
};

}  // namespace engine
