// Walker: takes the player along the navigation mesh to a point, by walking and turning the
// view the way a player does (through Controls only).
//
// - It plans on the level's navigation mesh, which keeps the player clear of walls, and where
//   that finds no way on a tight mesh of its own (baked when first needed) that also takes the
//   narrow ways the level's leaves out (a set-up ladder). Neither holds what moves on a rigid
//   body (doors, boxes, planks); a door without one is level geometry, baked where it stood.
// - After the level's static geometry changed (a ladder set up), GeometryChanged() has the next
//   plan bake the tight mesh again; after it may have (something was used), MayHaveChanged() has
//   a plan that finds no way bake it again before it gives up.
// - Gentle bends are walked through while the view turns; at a sharp one the player stops, turns
//   and goes on, which keeps him on narrow ways.
// - Progress is watched: a player who gets no nearer for a while is Stuck (the caller plans
//   again or gives up).
// - Someone else may borrow the legs for a while (the demon watch): Saved() before, Resume()
//   after plans the saved way again from wherever the player has got to.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/nav/NavMesh.h"
#include "game/autopilot/Controls.h"

namespace Varkhold {

class Walker {
 public:
  enum class Progress { Walking, Arrived, Stuck };

  // A new level: the meshes are baked at the first plan.
  void Reset();
  // The level's static geometry changed: the next plan bakes again.
  void GeometryChanged() { stale_ = true; }
  // It may have changed (a door of static geometry swung open): a plan that finds no whole way
  // bakes again before it gives up.
  void MayHaveChanged() { doubtful_ = true; }

  // Plans from where the player stands to the walkable point nearest `goal`; "" when a way was
  // found, otherwise why there is none.
  std::string Plan(const engine::Vector3& goal);
  // One frame of walking the planned way; Arrived once within `radius` of its end (flat).
  Progress Step(Controls& controls, float radius);
  // Stands still this frame.
  void Stop(Controls& controls) { controls.Walk({0, 0}); }

  // The way being walked, to take up again after the legs were borrowed.
  struct Way {
    bool planned = false;
    engine::Vector3 goal{0, 0, 0};
  };
  Way Saved() const { return {!corners_.empty(), goal_}; }
  // Plans the saved way again from where the player stands; when that finds none, the walker
  // heads straight for the goal and soon says it is stuck.
  void Resume(const Way& way);
  // The length of the way there on the navigation mesh, or a negative number when there is no
  // whole way; the way being walked is left as it is.
  float PathLength(const engine::Vector3& goal);

  // The walkable point nearest `point` within `within` metres (flat); false when none.
  bool NearestWalkable(const engine::Vector3& point, float within, engine::Vector3& walkable);
  // Where the planned way ends (the walkable point nearest the goal).
  engine::Vector3 End() const { return corners_.empty() ? engine::Vector3{0, 0, 0} : corners_.back(); }
  float Remaining() const;
  // The player's feet: the bottom of his capsule.
  static engine::Vector3 Feet();

 private:
  engine::NavSettings Sized(float radius) const;
  void BakeOwn();
  const engine::NavMesh& Roomy();
  const engine::NavMesh& Tight();
  engine::NavPath Best(const engine::Vector3& from, const engine::Vector3& goal);

  engine::NavMesh ownRoomy_;  // in place of the level's mesh once the geometry changed
  engine::NavMesh tight_;
  bool ownRoomyBaked_ = false;
  bool tightBaked_ = false;
  bool stale_ = false;
  bool doubtful_ = false;
  std::vector<engine::Vector3> corners_;
  engine::Vector3 goal_{0, 0, 0};
  std::size_t next_ = 1;
  bool turningInPlace_ = false;
  float bestRemaining_ = 0;
  double bestSince_ = 0;
};

// Flat distance (x and z) between two points.
float FlatDistance(const engine::Vector3& a, const engine::Vector3& b);

}  // namespace Varkhold
