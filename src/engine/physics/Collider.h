// Colliders: the shapes an object has in the physical world.
//
// - A collider is in the world while it is enabled and its object is active. Disabling it (or
//   deactivating the object) takes it out at once and ends its trigger contacts without an
//   exit report; enabling it again inside a trigger reports a new entry.
// - Shapes are in the object's local space: `center` is offset by the object's rotation and
//   scaled by its scale; sizes are scaled too.
// - A collider follows its object: moves of the transform are picked up at the next fixed step
//   (static, kinematic and trigger colliders alike). Non-trigger colliders on an object with a
//   Rigidbody move with that body.
// - A trigger (`isTrigger`) blocks nothing; it reports OnTriggerEnter/OnTriggerExit when a rigid
//   body's collider or a character capsule starts or stops overlapping it, after the fixed step.
//   Both objects hear of it: every component on them, enabled or not (so a disabled script can
//   switch itself on), gets the other collider.
// - Geometry errors (zero or negative sizes) are content errors, found when the scene loads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Rigidbody;
struct PhysicsSlot;

enum class ColliderShape { Box, Sphere, Capsule, Mesh, Controller };

// The shape parameters a collider hands to the physics world, in the collider's own units.
struct ColliderGeometry {
  ColliderShape shape = ColliderShape::Box;
  Vector3 center{0, 0, 0};
  Vector3 size{1, 1, 1};  // box: full size
  float radius = 0.5f;    // sphere, capsule
  float height = 2.0f;    // capsule: end to end
  int direction = 1;      // capsule axis: 0 = X, 1 = Y, 2 = Z
  friend bool operator==(const ColliderGeometry&, const ColliderGeometry&) = default;
};

class Collider : public Component {
 public:
  bool isTrigger = false;

  ~Collider() override;
  static void Register(TypeBuilder<Collider>& t);

  // The Rigidbody this collider moves with (on its object or a parent), or nullptr.
  Rigidbody* attachedRigidbody() const;
  // Whether the collider is taking part in the physical world now.
  bool IsInWorld() const { return slot_ != nullptr; }

  virtual ColliderGeometry Geometry() const = 0;
  // World-space triangles of the shape (for navigation baking); appended to the lists.
  virtual void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const;
  // Mesh colliders: world-independent local triangles (vertex triples by index).
  virtual const std::vector<Vector3>* LocalMeshVertices() const { return nullptr; }
  virtual const std::vector<int>* LocalMeshIndices() const { return nullptr; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool StaticPart() const override { return true; }

 private:
  friend class PhysicsWorld;
  PhysicsSlot* slot_ = nullptr;
};

class BoxCollider final : public Collider {
 public:
  Vector3 center{0, 0, 0};
  Vector3 size{1, 1, 1};

  static void Register(TypeBuilder<BoxCollider>& t);
  ColliderGeometry Geometry() const override;
};

class SphereCollider final : public Collider {
 public:
  Vector3 center{0, 0, 0};
  float radius = 0.5f;

  static void Register(TypeBuilder<SphereCollider>& t);
  ColliderGeometry Geometry() const override;
};

class CapsuleCollider final : public Collider {
 public:
  Vector3 center{0, 0, 0};
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // 0 = X, 1 = Y, 2 = Z

  static void Register(TypeBuilder<CapsuleCollider>& t);
  ColliderGeometry Geometry() const override;
};

// A static triangle mesh: from a primitive shape name ("Cube", "Plane", "Quad") or from explicit
// vertices and triangle indices. Meant for level geometry; it never moves with a dynamic body.
class MeshCollider final : public Collider {
 public:
  std::string shape;  // primitive name, used when `vertices` is empty
  std::vector<Vector3> vertices;
  std::vector<int> indices;  // three per triangle

  static void Register(TypeBuilder<MeshCollider>& t);
  ColliderGeometry Geometry() const override;
  const std::vector<Vector3>* LocalMeshVertices() const override;
  const std::vector<int>* LocalMeshIndices() const override;

  // The triangles of a primitive shape name; false for an unknown name.
  static bool PrimitiveMesh(std::string_view name, std::vector<Vector3>& vertices, std::vector<int>& indices);

 private:
  mutable std::vector<Vector3> primitiveVertices_;
  mutable std::vector<int> primitiveIndices_;
  mutable std::string primitiveName_;
};

}  // namespace engine
