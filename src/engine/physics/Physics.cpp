/*
 * Answers physics queries by passing them to the active PhysicsWorld, and translates between layer
 * names and mask bits. Each query first reduces its trigger option to a yes or no, and a missing
 * world gives false or an empty list. Layer names come from the current runtime's content when
 * there is some. ScreenPointToRay uses neither world nor content; it is plain arithmetic on its
 * arguments.
 */
#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/app/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// Read at the time of each query that uses UseGlobal, so a change takes effect from the next such
// query.
bool Physics::queriesHitTriggers = true;

namespace {
bool HitTriggers(QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}
}  // namespace

// ---- LayerMask --------------------------------------------------------------------------------

int LayerMask::NameToLayer(std::string_view layerName) {
  Runtime* rt = Runtime::TryCurrent();
  if (rt && rt->content) return rt->content->LayerIndex(layerName);
  // With no content to ask, just these two names resolve; any other gives -1, which callers must
  // test before shifting.
  return layerName == "Default" ? 0 : layerName == "Ignore Raycast" ? 2 : -1;
}

std::string LayerMask::LayerToName(int layer) {
  Runtime* rt = Runtime::TryCurrent();
  if (rt && rt->content) return rt->content->LayerName(layer);
  return "";
}

// Unknown names are skipped, since shifting by -1 is undefined; if none is known the mask is 0.
// Without content, "Default" and "Ignore Raycast" give 1 | 4 = 5.
int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
  int mask = 0;
  for (std::string_view name : layerNames)
    if (int layer = NameToLayer(name); layer >= 0) mask |= 1 << layer;
  return mask;
}

// As a default argument in Physics.h this runs anew at each call, so it follows the content loaded
// at that time. With the layer at index 2 the result is ~4, every bit but that one.
int LayerMask::DefaultRaycastLayers() {
  int ignore = NameToLayer("Ignore Raycast");
  return ignore >= 0 ? ~(1 << ignore) : kAll;
}

GameObject* RaycastHit::gameObject() const {
  return collider ? &collider->gameObject : nullptr;
}
Transform* RaycastHit::transform() const {
  return collider ? &collider->gameObject.transform : nullptr;
}

// ---- Queries ---------------------------------------------------------------------------------

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld* world = PhysicsWorld::Active();
  // With no world the && stops early, so `hit` keeps whatever the caller had in it.
  return world && world->Raycast(origin, direction, maxDistance, layerMask, HitTriggers(triggers), &hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  PhysicsWorld* world = PhysicsWorld::Active();
  return world && world->Raycast(origin, direction, maxDistance, layerMask, HitTriggers(triggers), nullptr);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> hits;
  if (PhysicsWorld* world = PhysicsWorld::Active())
    world->RaycastAll(origin, direction, maxDistance, layerMask, HitTriggers(triggers), hits);
  return hits;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
  return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
  std::vector<Collider*> found;
  if (PhysicsWorld* world = PhysicsWorld::Active())
    world->OverlapSphere(center, radius, layerMask, HitTriggers(triggers), &found);
  return found;
}

bool Physics::CheckSphere(const Vector3& center, float radius, int layerMask,
                          QueryTriggerInteraction triggers) {
  PhysicsWorld* world = PhysicsWorld::Active();
  // The null list asks for the yes or no alone, with no colliders collected.
  return world && world->OverlapSphere(center, radius, layerMask, HitTriggers(triggers), nullptr);
}

Ray Physics::ScreenPointToRay(const Vector3& cameraPosition, const Quaternion& cameraRotation,
                              float verticalFovDegrees, const Vector2& screenSize,
                              const Vector2& screenPoint) {
  Ray ray;
  ray.origin = cameraPosition;
  // A screen without size would divide by zero below, so 1 stands in.
  float width = screenSize.x > 0 ? screenSize.x : 1;
  float height = screenSize.y > 0 ? screenSize.y : 1;
  // Maps pixels to -1..1 across the screen: on a width of 800, x = 600 gives 0.5. Points off the
  // screen go beyond that range and still give a ray.
  float x = screenPoint.x / width * 2 - 1;
  float y = screenPoint.y / height * 2 - 1;
  float tanHalf = std::tan(glm::radians(verticalFovDegrees) * 0.5f);
  // The point on a view plane one unit ahead, whose half height is tanHalf. With a 90 degree view
  // on 800 x 400, the pixel (800, 200) gives about (2, 0, 1). The fixed z of 1 keeps the vector
  // from having zero length before it is normalized.
  Vector3 local{x * tanHalf * (width / height), y * tanHalf, 1};
  ray.direction = glm::normalize(cameraRotation * local);
  return ray;
}

}  // namespace engine
