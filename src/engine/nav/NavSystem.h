// NavSystem: bakes the level's navigation mesh when a scene loads and moves the agents each frame.
//
// - The mesh is baked from the scene's static solid colliders (enabled, not triggers, not on a
//   rigid body, not character capsules); see NavMesh.h. Walkable surfaces are those no steeper
//   than the agent slope; the rest only blocks.
// - Agent settings come from the "navigation" section of build.json, overridden key by key by
//   the scene's own "navigation" section: {"agentRadius": 0.5, "agentHeight": 2,
//   "agentClimb": 0.4, "agentSlope": 45, "cellSize": 0.2, "cellHeight": 0.1}.
// - Code that builds a level without a scene file calls Bake() itself.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "engine/app/System.h"
#include "engine/base/Math.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class Runtime;
class NavMeshAgent;

class NavSystem final : public System {
 public:
  NavSystem();
  ~NavSystem() override;
  static NavSystem* Active();

  void OnSceneLoaded(const BuiltScene& scene) override;
  void OnSceneUnloading() override;
  void OnTweens() override;

  // Bakes from the colliders now in the world; returns whether a mesh came out.
  bool Bake(const NavSettings& settings);
  bool Bake();
  bool HasMesh() const;
  // Polygons of the baked mesh (0 without one).
  int PolygonCount() const;
  // The level's mesh, for queries.
  const NavMesh& Mesh() const;
  // The mesh point nearest `point` within `searchRadius`; false when none.
  bool NearestPoint(const Vector3& point, float searchRadius, Vector3& nearest) const;
  // The shortest path along the level's mesh (NavMesh::FindPath).
  NavPath FindPath(const Vector3& from, const Vector3& to) const;
  // Moves every agent by `deltaTime` (the frame hook calls it with the frame time).
  void UpdateAgents(float deltaTime);

  // Agent bookkeeping, called by NavMeshAgent.
  void Add(NavMeshAgent& agent);
  void Remove(NavMeshAgent& agent);
  bool SetDestination(NavMeshAgent& agent, const Vector3& target);
  void ResetPath(NavMeshAgent& agent);
  bool Warp(NavMeshAgent& agent, const Vector3& position);
  bool PathPending(const NavMeshAgent& agent) const;
  float RemainingDistance(const NavMeshAgent& agent) const;
  bool OnMesh(const NavMeshAgent& agent) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Reads a "navigation" section over `settings`; false (with `error`, and the setting at fault in
// `badKey`) when malformed.
bool ReadNavSettings(const nlohmann::json& section, NavSettings& settings, std::string* error,
                     std::string* badKey = nullptr);
// Registers the agent type and the scene section.
void RegisterNavTypes();
void InstallNavigation(Runtime& runtime);

}  // namespace engine
