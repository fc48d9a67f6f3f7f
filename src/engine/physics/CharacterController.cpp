#include "engine/physics/CharacterController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/content/FieldCodec.h"
#include "engine/physics/LayerMaskCodec.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// The capsule keeps this far from what it touches, so the next sweep starts clear of it.
constexpr float kGap = 0.01f;
constexpr int kSlideIterations = 5;
// On an edge the capsule's contact normal is tilted by its round bottom; the surface just past
// the contact point tells whether it is ground to stand on.
bool WalkableUnder(PhysicsWorld& world, const Vector3& point, const Vector3& centre, float cosSlope) {
  Vector3 out{point.x - centre.x, 0, point.z - centre.z};
  out = glm::length(out) > 1e-5f ? glm::normalize(out) : Vector3(0);
  RaycastHit hit;
  Vector3 from = point + out * 0.02f + kUp * 0.05f;
  return world.Raycast(from, -kUp, 0.1f, LayerMask::kAll, false, &hit) && hit.normal.y >= cosSlope;
}

}  // namespace

struct CharacterController::Contact {
  Collider* collider;
  Vector3 point;
  Vector3 normal;
  Vector3 direction;  // of the sweep that met it
  float travel;       // moved along it before the contact
};

void CharacterController::Register(TypeBuilder<CharacterController>& t) {
  t.Field("slopeLimit", &CharacterController::slopeLimit)
      .Field("stepOffset", &CharacterController::stepOffset)
      .Field("skinWidth", &CharacterController::skinWidth)
      .Field("minMoveDistance", &CharacterController::minMoveDistance)
      .Field("center", &CharacterController::center)
      .Field("radius", &CharacterController::radius)
      .Field("height", &CharacterController::height)
      .Field("excludeLayers", &CharacterController::excludeLayers);
  t.Validate([](const CharacterController& c, ValidationReport& r) {
    Vector3 p = c.transform.Position();
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      r.Error(c, "the object's position is not finite; give it finite numbers");
    if (!(c.radius > 0)) r.Error(c, fmt::format("radius {} must be greater than 0", c.radius));
    if (c.height < 0) r.Error(c, fmt::format("height {} is negative; use 0 or more", c.height));
    if (c.stepOffset < 0 || c.skinWidth < 0 || c.minMoveDistance < 0)
      r.Error(c, "stepOffset, skinWidth and minMoveDistance must not be negative");
    if (c.slopeLimit < 0 || c.slopeLimit > 180)
      r.Error(c, fmt::format("slopeLimit {} is outside 0..180 degrees", c.slopeLimit));
  });
}

ColliderGeometry CharacterController::Geometry() const {
  ColliderGeometry g;
  g.shape = ColliderShape::Controller;
  g.center = center;
  g.radius = radius;
  g.height = height;
  return g;
}

Vector3 CharacterController::SlideSide(Vector3 centre, Vector3 move, float r, float h,
                                       std::vector<Contact>& contacts, bool& blocked) {
  PhysicsWorld& world = *PhysicsWorld::Active();
  float cosSlope = std::cos(glm::radians(slopeLimit));
  Vector3 wanted = move;
  for (int i = 0; i < kSlideIterations; ++i) {
    float len = glm::length(move);
    if (len < 1e-6f) break;
    Vector3 dir = move / len;
    auto hit = world.SweepCapsule(*this, centre, r, h, dir, len + kGap);
    if (!hit.hit) {
      centre += move;
      break;
    }
    float travel = std::clamp(hit.distance - kGap, 0.0f, len);
    centre += dir * travel;
    contacts.push_back({hit.collider, hit.point, hit.normal, dir, travel});
    Vector3 n = hit.normal;
    if (n.y < cosSlope) {
      // Too steep to walk: slide along it as along a wall, never up it.
      blocked = true;
      n.y = 0;
      if (glm::length(n) < 1e-4f) break;
      n = glm::normalize(n);
    }
    Vector3 left = move - dir * travel;
    left -= n * glm::dot(left, n);
    // Turned back on itself between two walls: stop instead of jittering.
    if (glm::dot(left, wanted) <= 0) break;
    move = left;
  }
  return centre;
}

std::uint8_t CharacterController::Move(const Vector3& displacement) {
  if (!IsActiveAndEnabled()) return kCollisionNone;
  float dt = Time::DeltaTime();
  PhysicsWorld* world = PhysicsWorld::Active();
  if (glm::length(displacement) < minMoveDistance) {
    velocity_ = {0, 0, 0};
    return flags_;
  }
  Vector3 startPosition = transform.Position();
  if (!world || !IsInWorld()) {
    transform.SetPosition(startPosition + displacement);
    velocity_ = dt > 0 ? displacement / dt : Vector3(0);
    flags_ = kCollisionNone;
    return flags_;
  }
  world->PlaceController(*this);
  Vector3 s = glm::abs(transform.LossyScale());
  float r = std::max(1e-3f, radius * std::max(s.x, s.z));
  float h = std::max(height * s.y, 2 * r);
  float cosSlope = std::cos(glm::radians(slopeLimit));
  Vector3 startCentre = transform.TransformPoint(center);
  Vector3 centre = startCentre;
  bool wasGrounded = IsGrounded();

  // Something moved into the capsule since the last move: push it out first.
  std::vector<PhysicsWorld::Penetration> pens;
  for (int i = 0; i < 4; ++i) {
    world->CapsulePenetrations(*this, centre, r, h, pens);
    if (pens.empty()) break;
    for (const auto& p : pens) centre += p.normal * (p.depth + 0.001f);
  }

  Vector3 side{displacement.x, 0, displacement.z};
  float up = std::max(displacement.y, 0.0f);
  float down = std::max(-displacement.y, 0.0f);
  bool moving = glm::length(side) > 1e-6f;

  std::vector<Contact> contacts;
  std::uint8_t flags = kCollisionNone;
  Vector3 result = centre;
  for (int attempt = 0; attempt < 2; ++attempt) {
    contacts.clear();
    flags = kCollisionNone;
    Vector3 c = centre;
    float stepUp = attempt == 0 && wasGrounded && moving ? stepOffset : 0.0f;

    // Up: the move's own rise plus the step height.
    float climbed = 0;
    if (up + stepUp > 0) {
      auto hit = world->SweepCapsule(*this, c, r, h, kUp, up + stepUp + kGap);
      climbed = hit.hit ? std::clamp(hit.distance - kGap, 0.0f, up + stepUp) : up + stepUp;
      if (hit.hit && up > 0 && hit.distance - kGap < up + stepUp) {
        flags |= kCollisionAbove;
        contacts.push_back({hit.collider, hit.point, hit.normal, kUp, climbed});
      }
      c.y += climbed;
    }
    float stepGained = std::max(0.0f, climbed - up);

    bool blocked = false;
    c = SlideSide(c, side, r, h, contacts, blocked);
    if (blocked || !contacts.empty()) flags |= kCollisionSides;

    // Down: the move's fall, the step taken back, and (walking on the ground) a snap down
    // slopes and stairs that is used only when ground is found within it.
    float base = down + stepGained;
    float snap = wasGrounded && displacement.y <= 0 ? stepOffset : 0.0f;
    auto hit = world->SweepCapsule(*this, c, r, h, -kUp, base + snap + 2 * kGap);
    bool steepLanding = false;
    if (hit.hit && hit.distance - kGap <= base + snap + kGap) {
      float drop = std::clamp(hit.distance - kGap, 0.0f, base + snap);
      c.y -= drop;
      contacts.push_back({hit.collider, hit.point, hit.normal, -kUp, drop});
      // A step is taken only onto something no higher than the step offset above the feet.
      bool tooHigh = stepGained > 0 && hit.point.y - (centre.y - h / 2) > stepOffset + kGap;
      if (!tooHigh && (hit.normal.y >= cosSlope || WalkableUnder(*world, hit.point, c, cosSlope)))
        flags |= kCollisionBelow;
      else
        steepLanding = true;
    } else {
      c.y -= base;
    }
    result = c;
    // A step onto something too steep to stand on is not a step: move again without it.
    if (!(steepLanding && stepGained > 0)) break;
  }

  Vector3 moved = result - startCentre;
  transform.SetPosition(startPosition + moved);
  world->PlaceController(*this);
  velocity_ = dt > 0 ? moved / dt : Vector3(0);
  flags_ = flags;

  // Report each collider once, after the move is complete.
  std::vector<ControllerColliderHit> hits;
  for (const Contact& ct : contacts) {
    if (std::any_of(hits.begin(), hits.end(), [&](const auto& h) { return h.collider == ct.collider; }))
      continue;
    ControllerColliderHit hit;
    hit.controller = this;
    hit.collider = ct.collider;
    hit.rigidbody = ct.collider->attachedRigidbody();
    hit.gameObject = &ct.collider->gameObject;
    hit.point = ct.point;
    hit.normal = ct.normal;
    hit.moveDirection = ct.direction;
    hit.moveLength = ct.travel;
    hits.push_back(hit);
  }
  if (!hits.empty()) {
    Ref<CharacterController> alive(this);
    std::vector<Component*> components = gameObject.Components();
    for (const auto& hit : hits)
      for (Component* c : components) {
        if (!alive) return flags;
        if (!c->IsDestroying()) c->OnControllerColliderHit(hit);
      }
  }
  return flags;
}

bool CharacterController::SimpleMove(const Vector3& speed) {
  float dt = Time::DeltaTime();
  fallSpeed_ = IsGrounded() ? 0.0f : fallSpeed_ - 9.81f * dt;
  Move(Vector3(speed.x, fallSpeed_, speed.z) * dt);
  return IsGrounded();
}

}  // namespace engine
