/*
 * Passes velocity, force and torque calls on a body to the active PhysicsWorld, with slot_ as the
 * sign that this body is registered there. Enabling adds the body to the world; disabling or
 * destroying it removes it again. Without a world or a slot, velocities are stored in and read
 * from the two held fields, while forces, torques and wake-ups are dropped.
 */
#include "engine/physics/Rigidbody.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/content/FieldCodec.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Rigidbody::~Rigidbody() {
  // Covers a body that still has its slot at destruction, which would otherwise leave the world
  // with a reference to a dead object.
  if (slot_)
    if (PhysicsWorld* world = PhysicsWorld::Active()) world->Remove(*this);
}

void Rigidbody::Register(TypeBuilder<Rigidbody>& t) {
  t.Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity);
  t.Validate([](const Rigidbody& b, ValidationReport& r) {
    // Written as a negated comparison so that NaN fails too; `mass <= 0` is false for NaN and
    // would let it pass.
    if (!(b.mass > 0)) r.Error(b, fmt::format("mass {} must be greater than 0", b.mass));
    if (b.drag < 0 || b.angularDrag < 0) r.Error(b, "drag and angularDrag must not be negative");
    if (b.maxAngularVelocity < 0) r.Error(b, "maxAngularVelocity must not be negative");
    Vector3 p = b.transform.Position();
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      r.Error(b, "the object's position is not finite; give it finite numbers");
  });
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Active()) world->Add(*this);
}

void Rigidbody::OnDisable() {
  if (PhysicsWorld* world = PhysicsWorld::Active()) world->Remove(*this);
}

void Rigidbody::OnDestroy() {
  OnDisable();
}

Vector3 Rigidbody::Velocity() const {
  PhysicsWorld* world = PhysicsWorld::Active();
  return world && slot_ ? world->Velocity(*this) : velocity_;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
  PhysicsWorld* world = PhysicsWorld::Active();
  if (world && slot_)
    world->SetVelocity(*this, velocity);
  else
    velocity_ = velocity;
}

Vector3 Rigidbody::AngularVelocity() const {
  PhysicsWorld* world = PhysicsWorld::Active();
  return world && slot_ ? world->AngularVelocity(*this) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
  PhysicsWorld* world = PhysicsWorld::Active();
  if (world && slot_)
    world->SetAngularVelocity(*this, velocity);
  else
    angularVelocity_ = velocity;
}

Vector3 Rigidbody::Position() const {
  return transform.Position();
}

bool Rigidbody::IsSleeping() const {
  PhysicsWorld* world = PhysicsWorld::Active();
  return world && slot_ && world->IsSleeping(*this);
}

void Rigidbody::WakeUp() {
  if (PhysicsWorld* world = PhysicsWorld::Active(); world && slot_) world->WakeUp(*this);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (PhysicsWorld* world = PhysicsWorld::Active(); world && slot_)
    world->ApplyForce(*this, force, nullptr, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (PhysicsWorld* world = PhysicsWorld::Active(); world && slot_) world->ApplyTorque(*this, torque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
  if (PhysicsWorld* world = PhysicsWorld::Active(); world && slot_)
    world->ApplyForce(*this, force, &position, mode);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& center, float radius, float upwardsModifier,
                                  ForceMode mode) {
  PhysicsWorld* world = PhysicsWorld::Active();
  if (!world || !slot_) return;
  Vector3 at = transform.Position();
  world->ClosestPointOnBody(*this, center, at);
  float distance = glm::length(at - center);
  if (radius > 0 && distance >= radius) return;
  // With force 100, radius 10 and distance 4 the strength is 100 * (1 - 0.4) = 60. A zero or
  // negative radius skips both the cut-off and the division, so the full force applies at any
  // distance.
  float strength = radius > 0 ? force * (1.0f - distance / radius) : force;
  // The lowered centre only tilts the push upwards; the falloff uses the true distance.
  Vector3 from = center - Vector3(0, upwardsModifier, 0);
  Vector3 direction = at - from;
  // A centre inside a collider is its own closest point, so with no upwardsModifier the difference
  // is zero and cannot be normalized. The push then goes from the centre towards the object's
  // position, or straight up when those coincide too.
  if (glm::length(direction) < 1e-6f) direction = transform.Position() - from;
  if (glm::length(direction) < 1e-6f) direction = kUp;
  direction = glm::normalize(direction);
  world->ApplyForce(*this, direction * strength, &at, mode);
}

}  // namespace engine
