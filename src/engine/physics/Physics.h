// Physics: the queries of the physical world — rays, sphere overlaps — and the camera ray.
//
// - Queries see colliders that are enabled on active objects; a query with no physics system
//   running finds nothing.
// - `layerMask` selects object layers; the default skips "Ignore Raycast".
// - Triggers are reported unless the query says QueryTriggerInteraction::Ignore (or the global
//   `queriesHitTriggers` is off and the query uses UseGlobal). CheckSphere ignores triggers by
//   default, as a test for solid ground or walls.
// - A ray that starts inside a collider does not hit that collider.
// - Directions need not be unit length; a zero direction finds nothing.
#pragma once

#include <limits>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static bool queriesHitTriggers;

  // The first hit along the ray within maxDistance.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, int layerMask = LayerMask::DefaultRaycastLayers(),
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                      int layerMask = LayerMask::DefaultRaycastLayers(),
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = LayerMask::DefaultRaycastLayers(),
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every hit along the ray, nearest first (one per collider).
  static std::vector<RaycastHit> RaycastAll(
      const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
      int layerMask = LayerMask::DefaultRaycastLayers(),
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> RaycastAll(
      const Ray& ray, float maxDistance = kInfinity, int layerMask = LayerMask::DefaultRaycastLayers(),
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Colliders touching or inside the sphere (pointers valid for this frame).
  static std::vector<Collider*> OverlapSphere(
      const Vector3& center, float radius, int layerMask = LayerMask::DefaultRaycastLayers(),
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Whether any collider touches the sphere.
  static bool CheckSphere(const Vector3& center, float radius,
                          int layerMask = LayerMask::DefaultRaycastLayers(),
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

  // The ray from a camera through a screen point. The camera looks along its rotation's
  // forward (+Z); `screenPoint` is in pixels from the bottom-left corner, y up; the view is
  // `verticalFovDegrees` high and as wide as the screen's aspect gives.
  static Ray ScreenPointToRay(const Vector3& cameraPosition, const Quaternion& cameraRotation,
                              float verticalFovDegrees, const Vector2& screenSize,
                              const Vector2& screenPoint);
};

}  // namespace engine
