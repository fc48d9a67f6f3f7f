// CharacterController: a capsule moved by code, sliding along what it meets.
//
// - Move(displacement) sweeps the upright capsule through the solid colliders (triggers never
//   block it), sliding along walls, climbing steps up to `stepOffset` and walking slopes up to
//   `slopeLimit` degrees; it never passes through a collider, whatever the frame time.
// - After each Move: IsGrounded(), Velocity() (the move actually made, per second of frame time)
//   and CollisionFlags() describe it, and every collider touched was reported to
//   OnControllerColliderHit on this object's components.
// - The capsule stands on the object's position: its middle is at TransformPoint(center).
//   Changing `height`, `radius` or `center` takes effect at once.
// - It is a collider for everything else: rays hit it, triggers report it. Disabling it takes it
//   out of the world (no triggers, no blocking); Move then does nothing.
// - Colliders on `excludeLayers` neither stop nor touch the capsule: it walks through them (things
//   that must be solid for aiming but not stand in the player's way).
#pragma once

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class CharacterController final : public Collider {
 public:
  float slopeLimit = 45.0f;  // degrees
  float stepOffset = 0.3f;
  float skinWidth = 0.08f;
  float minMoveDistance = 0.001f;
  Vector3 center{0, 0, 0};
  float radius = 0.5f;
  float height = 2.0f;
  LayerMask excludeLayers;

  static void Register(TypeBuilder<CharacterController>& t);
  ColliderGeometry Geometry() const override;
  bool StaticPart() const override { return false; }  // it moves its object

  // Moves by `displacement` (world units, not per second). Returns what the capsule touched.
  std::uint8_t Move(const Vector3& displacement);
  // Moves by `speed` per second over this frame, with gravity; returns whether it is grounded.
  bool SimpleMove(const Vector3& speed);

  bool IsGrounded() const { return (flags_ & kCollisionBelow) != 0; }
  std::uint8_t CollisionFlags() const { return flags_; }
  Vector3 Velocity() const { return velocity_; }

 private:
  struct Contact;
  Vector3 SlideSide(Vector3 centre, Vector3 move, float r, float half, std::vector<Contact>& contacts,
                    bool& blocked);
  std::uint8_t flags_ = kCollisionNone;
  Vector3 velocity_{0, 0, 0};
  float fallSpeed_ = 0;  // SimpleMove's own gravity
};

}  // namespace engine
