// NavMesh: one baked navigation mesh and the queries on it: the nearest mesh point, and the
// shortest path between two points along the mesh.
//
// - Bake() builds from the running world's static solid geometry: enabled colliders that are
//   not triggers, not character capsules and not on a rigid body (so doors, boxes and planks
//   that move are not part of it). Walkable surfaces are those no steeper than the agent slope;
//   the rest only blocks. BakeTriangles() builds from triangles given by the caller.
// - A failed bake (or one from nothing) leaves no mesh; every query on it finds nothing.
// - NavSystem bakes the level's own mesh (which the agents walk) when a scene loads. Any other
//   code may bake a mesh of its own, for instance with another agent size, or again after the
//   level's static geometry changed; the level's mesh and its agents are not touched by that.
#pragma once

#include <memory>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

struct NavSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentClimb = 0.4f;
  float agentSlope = 45.0f;
  float cellSize = 0.2f;
  float cellHeight = 0.1f;
  // How many agents the crowd holds at once; one more stands still and says so.
  int maxAgents = 512;
};

enum class NavPathStatus {
  None,      // no mesh, or no mesh near the start
  Partial,   // the end cannot be reached: the path ends at the reachable point nearest it
  Complete,  // the path ends at the mesh point nearest the end
};

struct NavPath {
  NavPathStatus status = NavPathStatus::None;
  // Start, turning points, end: each on the mesh surface.
  std::vector<Vector3> corners;

  float Length() const;
};

class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(NavMesh&&) noexcept;
  NavMesh& operator=(NavMesh&&) noexcept;

  // Bakes from the colliders now in the running world; returns whether a mesh came out.
  bool Bake(const NavSettings& settings);
  // Bakes from world-space triangles (vertex triples by index).
  bool BakeTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                     const NavSettings& settings);
  void Clear();

  bool HasMesh() const;
  int PolygonCount() const;
  const NavSettings& Settings() const;

  // The mesh point nearest `point` within the box of `halfExtents` around it; false when none.
  bool NearestPoint(const Vector3& point, const Vector3& halfExtents, Vector3& nearest) const;
  // The mesh point nearest `point`, searched in ever wider boxes (an agent's reach first, then
  // a room, then a whole level); false when the mesh has none.
  bool NearestPointWide(const Vector3& point, Vector3& nearest) const;
  // The shortest path from the mesh point nearest `from` (within an agent's reach) to the mesh
  // point nearest `to` (searched wide).
  NavPath FindPath(const Vector3& from, const Vector3& to) const;

  struct Impl;
  // The Detour objects behind the mesh, for the navigation module's own use.
  Impl& Internals() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// The static solid geometry of the running world as world-space triangles (what Bake reads).
void CollectStaticGeometry(std::vector<Vector3>& vertices, std::vector<int>& indices);

}  // namespace engine
