// Rigidbody: makes its object's solid colliders a simulated body.
//
// - The fields may be changed at any time; the physics world picks changes up before the next
//   fixed step and before any force or velocity call on the body, so "kinematic off, then push"
//   in one frame acts on a dynamic body. Switching kinematic off wakes the body.
// - A dynamic body writes its simulated pose to the transform after every fixed step; moving
//   the transform by code teleports it. A kinematic body follows its transform and is moved by
//   nothing else.
// - Forces added with ForceMode::Force or Acceleration act over the next fixed step; Impulse and
//   VelocityChange change the velocity at once. Kinematic bodies ignore forces.
// - A body never spins faster than `maxAngularVelocity`: a faster spin (from a torque, a set
//   velocity or a collision) is cut to it, keeping its axis. Without a limit a strong torque on
//   a light object spins it so fast that it passes through floors.
// - A body is swept through each fixed step, so small fast bodies stop at floors and walls
//   instead of passing them between two steps.
#pragma once

#include "engine/base/Math.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/GameObject.h"

namespace engine {

struct PhysicsSlot;

class Rigidbody final : public Component {
 public:
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  float maxAngularVelocity = 7;  // radians per second

  ~Rigidbody() override;
  static void Register(TypeBuilder<Rigidbody>& t);

  Vector3 Velocity() const;
  void SetVelocity(const Vector3& velocity);
  // Radians per second about each world axis.
  Vector3 AngularVelocity() const;
  void SetAngularVelocity(const Vector3& velocity);
  // World position of the body (its object's position).
  Vector3 Position() const;
  bool IsSleeping() const;
  void WakeUp();

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
  // A push away from `center` that falls linearly from `force` at the centre to zero at
  // `radius` (0: no falloff), measured to and applied at the body's collider point nearest the
  // centre. `upwardsModifier` lowers the centre for the direction only, lifting the push.
  void AddExplosionForce(float force, const Vector3& center, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  PhysicsSlot* slot_ = nullptr;
  // Held while the body is outside a physics world, so values set then are not lost.
  Vector3 velocity_{0, 0, 0};
  Vector3 angularVelocity_{0, 0, 0};
};

}  // namespace engine
