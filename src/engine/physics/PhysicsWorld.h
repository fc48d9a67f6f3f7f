// PhysicsWorld: the engine's side of the simulation library (engine-internal). Components and
// the Physics facade talk to it in engine types; the library's objects live in its .cpp.
//
// - Colliders and rigid bodies register on enable and unregister on disable or destruction; the
//   library objects are made and freed in pairs with those calls.
// - Field changes (sizes, trigger flag, body flags) and transform moves are polled before each
//   fixed step and before queries.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collider;
class Rigidbody;
class CharacterController;

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world of the running PhysicsSystem, or nullptr.
  static PhysicsWorld* Active();

  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);

  // One fixed step: sync, simulate, write back, report triggers.
  void Step(float dt);
  // Picks up moved transforms and changed fields now (once per frame at most, unless forced).
  void Sync(bool force = false);

  // ---- Queries ---------------------------------------------------------------------------
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int mask, bool triggers,
               RaycastHit* hit);
  void RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, int mask, bool triggers,
                  std::vector<RaycastHit>& out);
  // Fills `out` (when given) with the colliders touching the sphere; returns whether any does.
  bool OverlapSphere(const Vector3& center, float radius, int mask, bool triggers,
                     std::vector<Collider*>* out);

  // ---- Rigid bodies ----------------------------------------------------------------------
  Vector3 Velocity(const Rigidbody& body) const;
  void SetVelocity(Rigidbody& body, const Vector3& v);
  Vector3 AngularVelocity(const Rigidbody& body) const;
  void SetAngularVelocity(Rigidbody& body, const Vector3& v);
  bool IsSleeping(const Rigidbody& body) const;
  void WakeUp(Rigidbody& body);
  // `at` null: through the centre of mass.
  void ApplyForce(Rigidbody& body, const Vector3& force, const Vector3* at, ForceMode mode);
  void ApplyTorque(Rigidbody& body, const Vector3& torque, ForceMode mode);
  // The point of the body's solid colliders nearest `point` (the point itself when inside);
  // false when the body has no collider.
  bool ClosestPointOnBody(const Rigidbody& body, const Vector3& point, Vector3& closest);

  // ---- Character capsule -----------------------------------------------------------------
  struct SweepHit {
    bool hit = false;
    float distance = 0;
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    Collider* collider = nullptr;
  };
  // Sweeps an upright capsule (`height` end to end) from `centre` along the unit `direction`,
  // against solid colliders other than `self`; hits on surfaces it moves away from are skipped.
  SweepHit SweepCapsule(const CharacterController& self, const Vector3& centre, float radius, float height,
                        const Vector3& direction, float distance);
  struct Penetration {
    Vector3 normal{0, 0, 0};  // out of the other collider, towards the capsule
    float depth = 0;
    Collider* collider = nullptr;
  };
  void CapsulePenetrations(const CharacterController& self, const Vector3& centre, float radius, float height,
                           std::vector<Penetration>& out);
  // Moves the controller's own capsule to its object's current placement.
  void PlaceController(CharacterController& controller);

  // The library side, defined in the .cpp.
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
