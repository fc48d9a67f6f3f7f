/*
 * Puts colliders into the active physics world, takes them out again, and describes their shapes
 * in two forms. Enabling and disabling call Add and Remove on the world, with OnDestroy and the
 * destructor as later chances to leave it. Geometry() gives a small record in local units, while
 * AppendWorldTriangles() turns that record, or a mesh's own lists, into world-space triangles.
 * Each concrete type also registers its fields together with checks on their values. The mesh
 * collider builds the triangles of a named primitive when they are first asked for and keeps them
 * until the name changes.
 */
#include "engine/physics/Collider.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/app/Runtime.h"
#include "engine/content/FieldCodec.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string Show(const Vector3& v) {
  return fmt::format("[{}, {}, {}]", v.x, v.y, v.z);
}

// Adds triangles (i, j, k) of `points`, each turned so its normal faces away from `inside`.
void AppendOutward(const std::vector<Vector3>& points, const std::vector<int>& tris, const Vector3& inside,
                   std::vector<Vector3>& vertices, std::vector<int>& indices) {
  // Entries of `tris` count from the start of `points`, so they are shifted by what the list
  // already holds: after 8 earlier vertices, corner 3 becomes index 11.
  int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), points.begin(), points.end());
  for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
    int a = tris[t], b = tris[t + 1], c = tris[t + 2];
    Vector3 n = glm::cross(points[b] - points[a], points[c] - points[a]);
    Vector3 mid = (points[a] + points[b] + points[c]) / 3.0f;
    // Swapping two corners reverses the normal, so callers may list triangles in either winding.
    // The test suits convex shapes, where the way from an inner point to a face's middle leans
    // outward.
    if (glm::dot(n, mid - inside) < 0) std::swap(b, c);
    indices.insert(indices.end(), {base + a, base + b, base + c});
  }
}

// Two triangles per face, in the order -z, +z, -y, +y, -x, +x. Their winding is mixed, so the
// table has to go through AppendOutward.
const std::vector<int>& BoxTriangles() {
  // Corners indexed by bits: x = 1, y = 2, z = 4.
  static const std::vector<int> tris = {0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                        2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 3, 7, 1, 7, 5};
  return tris;
}

// The order must match the bits BoxTriangles relies on: corner 5 has bits 1 and 4 set, which gives
// +x, -y, +z.
std::vector<Vector3> BoxCorners(const Vector3& center, const Vector3& half) {
  std::vector<Vector3> corners;
  for (int i = 0; i < 8; ++i)
    corners.push_back(
        center + Vector3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z));
  return corners;
}

void ValidatePlacement(const Component& c, ValidationReport& r) {
  if (!Finite(c.transform.Position()) || !Finite(c.transform.LossyScale()))
    r.Error(c, "the object's position or scale is not finite; give it finite numbers");
}

}  // namespace

// Covers a collider that still holds a slot when it dies. The derived part is already gone here
// and Geometry() is pure virtual, so Remove must not call it.
Collider::~Collider() {
  if (slot_)
    if (PhysicsWorld* world = PhysicsWorld::Active()) world->Remove(*this);
}

void Collider::Register(TypeBuilder<Collider>& t) {
  t.Field("isTrigger", &Collider::isTrigger);
  t.Validate([](const Collider& c, ValidationReport& r) { ValidatePlacement(c, r); });
}

// A character controller moves itself through Move, so it belongs to no body even when its object
// or a parent has a Rigidbody.
Rigidbody* Collider::attachedRigidbody() const {
  if (dynamic_cast<const CharacterController*>(this)) return nullptr;
  return gameObject.GetComponentInParent<Rigidbody>();
}

void Collider::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Active()) world->Add(*this);
}

void Collider::OnDisable() {
  if (PhysicsWorld* world = PhysicsWorld::Active()) world->Remove(*this);
}

// If OnDisable has already run, this calls Remove a second time, so Remove has to accept a
// collider that is already out.
void Collider::OnDestroy() {
  OnDisable();
}

void Collider::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
  ColliderGeometry g = Geometry();
  Vector3 half{0.5f, 0.5f, 0.5f};
  switch (g.shape) {
    case ColliderShape::Box:
      half = g.size * 0.5f;
      break;
    case ColliderShape::Sphere:
      half = Vector3(g.radius);
      break;
    case ColliderShape::Capsule:
    case ColliderShape::Controller: {
      half = Vector3(g.radius);
      int axis = g.shape == ColliderShape::Controller ? 1 : g.direction;
      // A capsule shorter than its diameter counts as a sphere: radius 0.5 with height 0.6 keeps
      // 0.5, not 0.3. The range test keeps a bad direction from indexing outside the vector.
      if (axis >= 0 && axis < 3) half[axis] = std::max(g.radius, g.height * 0.5f);
      break;
    }
    case ColliderShape::Mesh: {
      const auto* verts = LocalMeshVertices();
      const auto* idx = LocalMeshIndices();
      if (!verts || !idx) return;
      int base = static_cast<int>(vertices.size());
      for (const Vector3& v : *verts) vertices.push_back(transform.TransformPoint(v));
      // Writing the bound as i + 2 avoids unsigned underflow on an empty list and drops one or two
      // leftover indices at the end.
      for (std::size_t i = 0; i + 2 < idx->size(); i += 3) {
        int a = (*idx)[i], b = (*idx)[i + 1], c = (*idx)[i + 2];
        int n = static_cast<int>(verts->size());
        // Checked against this mesh's own count before `base` is added; otherwise index 9 of an
        // 8-vertex mesh could land on vertices appended by another collider.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        indices.insert(indices.end(), {base + a, base + b, base + c});
      }
      return;
    }
  }
  std::vector<Vector3> corners = BoxCorners(g.center, half);
  for (Vector3& p : corners) p = transform.TransformPoint(p);
  // Facing is decided on the transformed corners, so a negative scale that mirrors the box still
  // gives outward triangles.
  AppendOutward(corners, BoxTriangles(), transform.TransformPoint(g.center), vertices, indices);
}

// ---- Shapes ---------------------------------------------------------------------------------

void BoxCollider::Register(TypeBuilder<BoxCollider>& t) {
  t.Base<Collider>().Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
  t.Validate([](const BoxCollider& c, ValidationReport& r) {
    if (!Finite(c.center)) r.Error(c, "center is not finite");
    // Written as a negated "greater than" so that NaN is reported too, since every comparison with
    // NaN is false.
    if (!(c.size.x > 0 && c.size.y > 0 && c.size.z > 0))
      r.Error(c, "size " + Show(c.size) + " must be greater than 0 on every axis; give the box a thickness");
  });
}

// Fields a box does not use keep their defaults, so they cannot make two records of the same box
// compare unequal.
ColliderGeometry BoxCollider::Geometry() const {
  ColliderGeometry g;
  g.shape = ColliderShape::Box;
  g.center = center;
  g.size = size;
  return g;
}

void SphereCollider::Register(TypeBuilder<SphereCollider>& t) {
  t.Base<Collider>().Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
  t.Validate([](const SphereCollider& c, ValidationReport& r) {
    if (!Finite(c.center)) r.Error(c, "center is not finite");
    if (c.radius < 0) r.Error(c, fmt::format("radius {} is negative; use 0 or more", c.radius));
  });
}

ColliderGeometry SphereCollider::Geometry() const {
  ColliderGeometry g;
  g.shape = ColliderShape::Sphere;
  g.center = center;
  g.radius = radius;
  return g;
}

void CapsuleCollider::Register(TypeBuilder<CapsuleCollider>& t) {
  t.Base<Collider>()
      .Field("center", &CapsuleCollider::center)
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
  t.Validate([](const CapsuleCollider& c, ValidationReport& r) {
    if (!Finite(c.center)) r.Error(c, "center is not finite");
    if (c.radius < 0) r.Error(c, fmt::format("radius {} is negative; use 0 or more", c.radius));
    if (c.height < 0) r.Error(c, fmt::format("height {} is negative; use 0 or more", c.height));
    if (c.direction < 0 || c.direction > 2)
      r.Error(c, fmt::format("direction {} is not an axis; use 0 (X), 1 (Y) or 2 (Z)", c.direction));
  });
}

ColliderGeometry CapsuleCollider::Geometry() const {
  ColliderGeometry g;
  g.shape = ColliderShape::Capsule;
  g.center = center;
  g.radius = radius;
  g.height = height;
  g.direction = direction;
  return g;
}

void MeshCollider::Register(TypeBuilder<MeshCollider>& t) {
  t.Base<Collider>()
      .Field("shape", &MeshCollider::shape)
      .Field("vertices", &MeshCollider::vertices)
      .Field("indices", &MeshCollider::indices);
  t.Validate([](const MeshCollider& c, ValidationReport& r) {
    if (c.vertices.empty()) {
      // Scratch lists: the primitive is built here just to learn whether its name is known.
      std::vector<Vector3> v;
      std::vector<int> i;
      if (c.shape.empty())
        r.Error(c,
                "has neither a shape name nor vertices; set \"shape\" (\"Cube\", \"Plane\", \"Quad\") or "
                "\"vertices\" and \"indices\"");
      else if (!PrimitiveMesh(c.shape, v, i)) {
        std::string hint = ClosestName(c.shape, {"Cube", "Plane", "Quad"});
        r.Error(c, "unknown shape \"" + c.shape + "\"" +
                       (hint.empty() ? "" : " (did you mean \"" + hint + "\"?)"));
      }
      // Without explicit vertices the `indices` field is not used, so the checks below do not
      // apply.
      return;
    }
    // The empty list needs its own test because 0 % 3 is 0.
    if (c.indices.empty() || c.indices.size() % 3 != 0)
      r.Error(c, fmt::format("indices must list triangles, three per triangle (got {})", c.indices.size()));
    for (int i : c.indices)
      if (i < 0 || i >= static_cast<int>(c.vertices.size())) {
        r.Error(c, fmt::format("index {} is outside the {} vertices", i, c.vertices.size()));
        break;
      }
    for (const Vector3& v : c.vertices)
      if (!Finite(v)) {
        r.Error(c, "a vertex is not finite");
        break;
      }
  });
}

ColliderGeometry MeshCollider::Geometry() const {
  ColliderGeometry g;
  g.shape = ColliderShape::Mesh;
  // Meshes are rebuilt when their triangle count or name changes.
  g.size = Vector3(static_cast<float>(vertices.size()), static_cast<float>(indices.size()), 0);
  // Not a real radius: like `size` above, it is a fingerprint that makes two records differ. The
  // remainder stays below 100000, which a float holds exactly, so the same name compares equal
  // each time.
  g.radius = static_cast<float>(std::hash<std::string>{}(shape) % 100000);
  return g;
}

// Explicit vertices win over the shape name. Otherwise the cached primitive is rebuilt when the
// name differs or the cache is empty; the clear comes first because PrimitiveMesh appends. An
// unknown name leaves the lists empty.
const std::vector<Vector3>* MeshCollider::LocalMeshVertices() const {
  if (!vertices.empty()) return &vertices;
  if (primitiveName_ != shape || primitiveVertices_.empty()) {
    primitiveVertices_.clear();
    primitiveIndices_.clear();
    PrimitiveMesh(shape, primitiveVertices_, primitiveIndices_);
    primitiveName_ = shape;
  }
  return &primitiveVertices_;
}

const std::vector<int>* MeshCollider::LocalMeshIndices() const {
  if (!vertices.empty()) return &indices;
  // Called for its side effect: it refreshes the index cache too. Without it, asking for indices
  // first would return an empty or outdated list.
  LocalMeshVertices();
  return &primitiveIndices_;
}

// Appends to both lists without clearing them, and leaves them untouched when it returns false.
bool MeshCollider::PrimitiveMesh(std::string_view name, std::vector<Vector3>& vertices,
                                 std::vector<int>& indices) {
  if (name == "Cube") {
    AppendOutward(BoxCorners({0, 0, 0}, {0.5f, 0.5f, 0.5f}), BoxTriangles(), {0, 0, 0}, vertices, indices);
    return true;
  }
  if (name == "Plane" || name == "Quad") {
    // The plane lies in XZ facing up (10 x 10); the quad in XY facing -Z (1 x 1).
    bool plane = name == "Plane";
    float h = plane ? 5.0f : 0.5f;
    std::vector<Vector3> pts = plane ? std::vector<Vector3>{{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}}
                                     : std::vector<Vector3>{{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    // A flat shape has no inside, so a point behind its face stands in. For the plane, the first
    // triangle's normal is (0, -100, 0) and its middle lies above this point, so the dot product
    // is negative and the swap turns it up.
    Vector3 inside = plane ? Vector3(0, -1, 0) : Vector3(0, 0, 1);
    AppendOutward(pts, {0, 1, 2, 0, 2, 3}, inside, vertices, indices);
    return true;
  }
  return false;
}

}  // namespace engine
