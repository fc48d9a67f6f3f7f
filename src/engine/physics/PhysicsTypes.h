// Value types shared by the physics queries, rigid bodies and the character controller:
// layer masks, force modes, rays, ray hits and controller hits.
//
// - A layer mask is a 32-bit set of object layers (bit n = layer n). Layer names come from
//   assets/build.json; LayerMask turns names into bits.
// - Hits hold Refs, so a hit kept across frames reads as empty once its collider is destroyed.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/base/Math.h"
#include "engine/base/Ray.h"
#include "engine/scene/Ref.h"

namespace engine {

class Collider;
class Rigidbody;
class CharacterController;
class GameObject;
class Transform;

struct LayerMask {
  int value = 0;

  // Every layer.
  static constexpr int kAll = ~0;
  // Every layer but "Ignore Raycast": what queries use unless told otherwise.
  static int DefaultRaycastLayers();
  // The mask of the named layers; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> layerNames);
  template <class... Names>
  requires(std::is_convertible_v<const Names&, std::string_view>&&...) static int GetMask(
      const Names&... layerNames) {
    return GetMask({std::string_view(layerNames)...});
  }
  // Layer index by name, or -1.
  static int NameToLayer(std::string_view layerName);
  static std::string LayerToName(int layer);

  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value & (1 << layer)) != 0; }
  friend bool operator==(const LayerMask&, const LayerMask&) = default;
};

// How AddForce and AddTorque read their vector.
enum class ForceMode {
  Force,           // mass-dependent, over the next fixed step
  Acceleration,    // mass-independent, over the next fixed step
  Impulse,         // mass-dependent, at once
  VelocityChange,  // mass-independent, at once
};

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction {
  UseGlobal,  // Physics::queriesHitTriggers (true unless changed)
  Ignore,
  Collide,
};

// Which sides of the character capsule touched something during the last Move.
enum CollisionFlags : std::uint8_t {
  kCollisionNone = 0,
  kCollisionSides = 1,
  kCollisionAbove = 2,
  kCollisionBelow = 4,
};

struct RaycastHit {
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;  // the body the collider belongs to, if any
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};
  float distance = 0;

  // The collider's object and transform, or nullptr once it is gone.
  GameObject* gameObject() const;
  Transform* transform() const;
};

// One contact of the character capsule while it moved, reported to OnControllerColliderHit.
struct ControllerColliderHit {
  CharacterController* controller = nullptr;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body, if any
  GameObject* gameObject = nullptr;
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};
  // The part of the Move that met the collider: up (rising), across (walking) or down (falling
  // or stepping down), and how far the capsule went that way before the contact.
  Vector3 moveDirection{0, 0, 0};
  float moveLength = 0;
};

}  // namespace engine
