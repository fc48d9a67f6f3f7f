#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/app/Runtime.h"
#include "engine/base/Assert.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

PhysicsWorld* active = nullptr;

struct TriggerContacts;

// Broadphase groups: which kinds of object ever need to meet.
constexpr int kGroupDynamic = 1 << 0;
constexpr int kGroupStatic = 1 << 1;
constexpr int kGroupTrigger = 1 << 6;
constexpr int kGroupController = 1 << 7;
constexpr int kGroupQuery = 1 << 8;

btVector3 ToBt(const Vector3& v) {
  return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
  return {float(v.x()), float(v.y()), float(v.z())};
}
btQuaternion ToBt(const Quaternion& q) {
  return {q.x, q.y, q.z, q.w};
}
Quaternion FromBt(const btQuaternion& q) {
  return Quaternion(float(q.w()), float(q.x()), float(q.y()), float(q.z()));
}

Vector3 AbsVec(const Vector3& v) {
  return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

// The rotation that turns a Y-axis capsule onto axis 0 (X) or 2 (Z).
btQuaternion AxisRotation(int direction) {
  if (direction == 0) return btQuaternion(btVector3(0, 0, 1), btScalar(-SIMD_HALF_PI));
  if (direction == 2) return btQuaternion(btVector3(1, 0, 0), btScalar(SIMD_HALF_PI));
  return btQuaternion::getIdentity();
}

}  // namespace

// One registered collider or rigid body.
struct PhysicsSlot {
  Collider* collider = nullptr;
  Rigidbody* body = nullptr;
  struct ObjectRecord* record = nullptr;
  std::uint64_t id = 0;
  // Collider state.
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::vector<btVector3> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btCollisionObject> object;       // standalone; null while part of a body
  btTransform local = btTransform::getIdentity();  // shape placement in the object's frame
  ColliderGeometry applied;
  bool appliedTrigger = false;
  int childIndex = -1;
  // A trigger's contacts at its last test with each thing whose bounds met its own, and where
  // the two stood then: the exact test runs again only for a pair of which one has moved.
  struct Meeting {
    const btCollisionObject* other = nullptr;
    btTransform self, placed;
    std::vector<int> contacts;  // the part of `other` (compound child, triangle) at each one
  };
  std::vector<Meeting> meetings;
  std::uint64_t meetingsMade = 0;  // the Impl::layout they belong to
  // Shape in world terms for point tests.
  ColliderShape kind = ColliderShape::Box;
  btVector3 halfExtents{0, 0, 0};
  float radius = 0, halfSegment = 0;
  int axis = 1;
};

// Everything registered on one scene object.
struct ObjectRecord {
  GameObject* go = nullptr;
  std::vector<PhysicsSlot*> colliders;
  PhysicsSlot* bodySlot = nullptr;
  std::unique_ptr<btRigidBody> rigid;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> placeholder;
  std::vector<PhysicsSlot*> children;
  unsigned long long version = 0;
  Vector3 scale{1, 1, 1};
  bool kinematic = false, gravity = true;
  float mass = 1, drag = 0, angularDrag = 0;
  bool dirty = false;  // taken out of the world, to be rebuilt at the next sync
  // A static object's record is not polled: the World tells of its moves (GameObject.h).
  bool watched = false;
  std::uint64_t serial = 0;  // creation order, for walks that must not depend on addresses
};

// The first surface that the sphere at a fast body's centre meets on its way through a step.
struct FastBodySweep final : btCollisionWorld::ClosestConvexResultCallback {
  const btCollisionObject* self;
  btVector3 motion;
  FastBodySweep(const btRigidBody& body, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), self(&body), motion(to - from) {
    m_collisionFilterGroup = body.getBroadphaseHandle()->m_collisionFilterGroup;
    m_collisionFilterMask = body.getBroadphaseHandle()->m_collisionFilterMask;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return obj != self && obj->hasContactResponse();
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(motion) >= 0) return m_closestHitFraction;  // leaving that surface
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::unordered_map<GameObject*, std::unique_ptr<ObjectRecord>> records;
  // What a step walks, so that its cost follows what can change rather than the whole level:
  // the records polled at each sync (all but the static ones), those with a body, and the
  // standalone triggers.
  std::vector<ObjectRecord*> polled;
  std::vector<ObjectRecord*> bodies;
  std::vector<PhysicsSlot*> triggers;
  World* scene = nullptr;
  std::unordered_map<const Object*, std::unique_ptr<PhysicsSlot>> slots;
  std::vector<PhysicsSlot*> controllers;
  bool anyDirty = false;
  // The library walks its whole object list several times a step (bounds, islands, kinematic
  // state), so fixed colliders and triggers there would make every step cost as much as the
  // level is large. They live in the broadphase alone, which is all the queries and the
  // contacts with bodies use. `listed` is the list as it would stand with them in it: the
  // library's own list is kept in its order, so that the solver meets the bodies as before.
  std::vector<btCollisionObject*> listed;
  bool listOrderStale = false;
  // Where each body that may be swept stood before the step in progress.
  std::vector<std::pair<ObjectRecord*, btVector3>> stepStarts;
  std::uint64_t nextId = 1;
  std::uint64_t recordSerial = 0;
  // Bumped whenever a library object goes, so that no remembered meeting names a freed one.
  std::uint64_t layout = 1;
  std::int64_t syncedFrame = -1;
  // Trigger contacts: (trigger slot id, other slot id).
  struct Pair {
    Ref<Collider> trigger, other;
  };
  std::map<std::pair<std::uint64_t, std::uint64_t>, Pair> pairs;

  Impl() {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    world.setInternalTickCallback(&Impl::BeforeTick, this, true);
  }

  // Cuts a dynamic body's spin to its limit, keeping the axis.
  static void LimitSpin(ObjectRecord& rec) {
    if (!rec.rigid || rec.kinematic || !rec.bodySlot || !rec.bodySlot->body) return;
    const btScalar limit = std::max(0.0f, rec.bodySlot->body->maxAngularVelocity);
    const btVector3 spin = rec.rigid->getAngularVelocity();
    const btScalar speed = spin.length();
    if (speed > limit) rec.rigid->setAngularVelocity(spin * (limit / speed));
  }
  // Before each step, so what the collisions of the last one added never gets integrated.
  static void BeforeTick(btDynamicsWorld* world, btScalar) {
    auto* self = static_cast<Impl*>(world->getWorldUserInfo());
    for (ObjectRecord* rec : self->bodies) LimitSpin(*rec);
  }

  ObjectRecord& RecordOf(GameObject& go) {
    auto& rec = records[&go];
    if (!rec) {
      rec = std::make_unique<ObjectRecord>();
      rec->go = &go;
      rec->serial = ++recordSerial;
      scene = &go.GetWorld();
      if (go.IsStatic()) {
        rec->watched = true;
        scene->WatchMoves(go.transform, World::kMovesPhysics, true);
      } else {
        polled.push_back(rec.get());
      }
    }
    return *rec;
  }

  void DropRecordIfEmpty(ObjectRecord& rec) {
    if (!rec.colliders.empty() || rec.bodySlot) return;
    Forget(rec);
    records.erase(rec.go);
  }

  // Takes the record out of the lists that follow it.
  void Forget(ObjectRecord& rec) {
    if (rec.watched)
      scene->WatchMoves(rec.go->transform, World::kMovesPhysics, false);
    else
      std::erase(polled, &rec);
    std::erase(bodies, &rec);
  }

  void Enlist(btCollisionObject& obj) {
    obj.setUserIndex(int(listed.size()));
    listed.push_back(&obj);
  }

  // Takes the object out of `listed` as the library takes one out of its list: the last one
  // fills the gap.
  void Unlist(btCollisionObject& obj) {
    const int i = obj.getUserIndex();
    ENGINE_ASSERT(i >= 0 && i < int(listed.size()) && listed[i] == &obj, "a physics object left twice");
    btCollisionObject* last = listed.back();
    if (obj.getWorldArrayIndex() >= 0 || (last != &obj && last->getWorldArrayIndex() >= 0)) listOrderStale = true;
    listed[i] = last;
    last->setUserIndex(i);
    listed.pop_back();
    obj.setUserIndex(-1);
  }

  // A fixed collider or trigger: in the broadphase, as the library itself would put it there.
  void AddFixed(btCollisionObject& obj, int group, int mask) {
    btVector3 lo, hi;
    obj.getCollisionShape()->getAabb(obj.getWorldTransform(), lo, hi);
    obj.setBroadphaseHandle(broadphase.createProxy(lo, hi, obj.getCollisionShape()->getShapeType(), &obj, group,
                                                   mask, &dispatcher));
    Enlist(obj);
  }

  void RemoveFixed(btCollisionObject& obj) {
    Unlist(obj);
    if (btBroadphaseProxy* proxy = obj.getBroadphaseHandle()) {
      broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
      broadphase.destroyProxy(proxy, &dispatcher);
      obj.setBroadphaseHandle(nullptr);
    }
  }

  static bool Fixed(const PhysicsSlot& s) { return s.kind != ColliderShape::Controller; }

  // Puts the library's list back in the order of `listed`, after removals have shuffled them
  // differently.
  void RestoreListOrder() {
    if (!listOrderStale) return;
    listOrderStale = false;
    btCollisionObjectArray& objects = world.getCollisionObjectArray();
    int n = 0;
    for (btCollisionObject* obj : listed)
      if (obj->getWorldArrayIndex() >= 0) {
        objects[n] = obj;
        obj->setWorldArrayIndex(n++);
      }
    ENGINE_ASSERT(n == objects.size(), "the physics object lists disagree");
  }

  static btTransform ObjectTransform(const GameObject& go) {
    return btTransform(ToBt(go.transform.Rotation()), ToBt(go.transform.Position()));
  }

  // Builds the library shape of a collider at the given object scale.
  void MakeShape(PhysicsSlot& s, const Vector3& scale) {
    const Collider& c = *s.collider;
    ColliderGeometry g = c.Geometry();
    s.applied = g;
    s.appliedTrigger = c.isTrigger;
    s.kind = g.shape;
    s.meshArray.reset();
    Vector3 as = AbsVec(scale);
    switch (g.shape) {
      case ColliderShape::Box: {
        Vector3 half = AbsVec(g.size * as) * 0.5f;
        half = glm::max(half, Vector3(1e-4f));
        s.halfExtents = ToBt(half);
        s.shape = std::make_unique<btBoxShape>(s.halfExtents);
        s.local = btTransform(btQuaternion::getIdentity(), ToBt(g.center * scale));
        break;
      }
      case ColliderShape::Sphere: {
        s.radius = std::max(1e-4f, g.radius * std::max({as.x, as.y, as.z}));
        s.shape = std::make_unique<btSphereShape>(s.radius);
        s.local = btTransform(btQuaternion::getIdentity(), ToBt(g.center * scale));
        break;
      }
      case ColliderShape::Capsule:
      case ColliderShape::Controller: {
        int axis = g.shape == ColliderShape::Controller ? 1 : std::clamp(g.direction, 0, 2);
        float along = as[axis];
        float across = std::max(as[(axis + 1) % 3], as[(axis + 2) % 3]);
        s.radius = std::max(1e-4f, g.radius * across);
        float total = std::max(g.height * along, 2 * s.radius);
        s.halfSegment = total * 0.5f - s.radius;
        s.axis = axis;
        s.shape = std::make_unique<btCapsuleShape>(s.radius, 2 * s.halfSegment);
        if (g.shape == ColliderShape::Controller)
          s.local = btTransform::getIdentity();  // placed from TransformPoint(center), upright
        else
          s.local = btTransform(AxisRotation(axis), ToBt(g.center * scale));
        break;
      }
      case ColliderShape::Mesh: {
        s.meshVertices.clear();
        s.meshIndices.clear();
        const auto* verts = c.LocalMeshVertices();
        const auto* idx = c.LocalMeshIndices();
        if (verts && idx)
          for (const Vector3& v : *verts) s.meshVertices.push_back(ToBt(v * scale));
        if (idx)
          for (int i : *idx)
            if (i >= 0 && i < int(s.meshVertices.size())) s.meshIndices.push_back(i);
        s.meshIndices.resize(s.meshIndices.size() / 3 * 3);
        if (s.meshIndices.empty()) {
          // Nothing to collide with; keep a tiny shape so the slot still has an object.
          s.shape = std::make_unique<btSphereShape>(1e-4f);
        } else {
          btIndexedMesh part;
          part.m_numTriangles = int(s.meshIndices.size() / 3);
          part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(s.meshIndices.data());
          part.m_triangleIndexStride = 3 * sizeof(int);
          part.m_numVertices = int(s.meshVertices.size());
          part.m_vertexBase = reinterpret_cast<const unsigned char*>(s.meshVertices.data());
          part.m_vertexStride = sizeof(btVector3);
          part.m_indexType = PHY_INTEGER;
          part.m_vertexType = sizeof(btScalar) == sizeof(double) ? PHY_DOUBLE : PHY_FLOAT;
          s.meshArray = std::make_unique<btTriangleIndexVertexArray>();
          s.meshArray->addIndexedMesh(part, PHY_INTEGER);
          s.shape = std::make_unique<btBvhTriangleMeshShape>(s.meshArray.get(), true);
        }
        s.local = btTransform::getIdentity();
        break;
      }
    }
  }

  btTransform StandaloneTransform(const PhysicsSlot& s, const GameObject& go) const {
    if (s.kind == ColliderShape::Controller) {
      const auto& cc = static_cast<const CharacterController&>(*s.collider);
      return btTransform(btQuaternion::getIdentity(), ToBt(go.transform.TransformPoint(cc.center)));
    }
    return ObjectTransform(go) * s.local;
  }

  // The world placement of a collider's shape, wherever it lives.
  btTransform ShapeTransform(const PhysicsSlot& s) const {
    if (s.object) return s.object->getWorldTransform();
    const ObjectRecord& rec = *s.record;
    if (rec.rigid) return rec.rigid->getWorldTransform() * s.local;
    return StandaloneTransform(s, *rec.go);
  }

  void RemoveFromWorld(ObjectRecord& rec) {
    ++layout;
    std::erase_if(triggers, [&](const PhysicsSlot* t) { return t->record == &rec; });
    for (PhysicsSlot* s : rec.colliders)
      if (s->object) {
        if (Fixed(*s)) {
          RemoveFixed(*s->object);
        } else {
          Unlist(*s->object);
          world.removeCollisionObject(s->object.get());
        }
        s->object.reset();
      }
    if (rec.rigid) {
      // The body keeps its motion across a rebuild or a stay outside the world.
      if (rec.bodySlot) {
        rec.bodySlot->body->velocity_ = FromBt(rec.rigid->getLinearVelocity());
        rec.bodySlot->body->angularVelocity_ = FromBt(rec.rigid->getAngularVelocity());
      }
      Unlist(*rec.rigid);
      world.removeRigidBody(rec.rigid.get());
      rec.rigid.reset();
    }
    rec.compound.reset();
    rec.placeholder.reset();
    rec.children.clear();
    for (PhysicsSlot* s : rec.colliders) s->childIndex = -1;
  }

  bool JoinsBody(const ObjectRecord& rec, const PhysicsSlot& s) const {
    return rec.bodySlot && !s.collider->isTrigger && s.kind != ColliderShape::Controller &&
           !(s.kind == ColliderShape::Mesh && !rec.bodySlot->body->isKinematic);
  }

  // Remakes every library object of one scene object from its components.
  void Rebuild(ObjectRecord& rec) {
    rec.dirty = false;
    RemoveFromWorld(rec);
    btVector3 linear(0, 0, 0), angular(0, 0, 0);
    if (rec.bodySlot) {
      linear = ToBt(rec.bodySlot->body->velocity_);
      angular = ToBt(rec.bodySlot->body->angularVelocity_);
    }
    GameObject& go = *rec.go;
    rec.scale = go.transform.LossyScale();
    rec.version = go.transform.Version();
    btTransform objectT = ObjectTransform(go);

    for (PhysicsSlot* s : rec.colliders) {
      MakeShape(*s, rec.scale);
      if (JoinsBody(rec, *s)) continue;
      auto obj = std::make_unique<btCollisionObject>();
      obj->setCollisionShape(s->shape.get());
      obj->setWorldTransform(StandaloneTransform(*s, go));
      obj->setUserPointer(s);
      int group = kGroupStatic, mask = kGroupDynamic | kGroupQuery;
      if (s->collider->isTrigger) {
        obj->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                               btCollisionObject::CF_STATIC_OBJECT);
        group = kGroupTrigger;
        mask = kGroupQuery;
      } else if (s->kind == ColliderShape::Controller) {
        obj->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        obj->setActivationState(DISABLE_DEACTIVATION);
        group = kGroupController;
      } else {
        obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      }
      if (Fixed(*s)) {
        AddFixed(*obj, group, mask);
      } else {
        world.addCollisionObject(obj.get(), group, mask);
        Enlist(*obj);
      }
      if (s->collider->isTrigger) triggers.push_back(s);
      // The library refreshes the bounds of every awake object at every step; these move only
      // when their object does, and the sync refreshes them then.
      if (s->kind != ColliderShape::Controller) obj->setActivationState(ISLAND_SLEEPING);
      s->object = std::move(obj);
    }

    if (!rec.bodySlot) return;
    Rigidbody& rb = *rec.bodySlot->body;
    rec.compound = std::make_unique<btCompoundShape>();
    for (PhysicsSlot* s : rec.colliders)
      if (JoinsBody(rec, *s)) {
        s->childIndex = int(rec.children.size());
        rec.compound->addChildShape(s->local, s->shape.get());
        rec.children.push_back(s);
      }
    btCollisionShape* shape = rec.compound.get();
    if (rec.children.empty()) {
      rec.placeholder = std::make_unique<btSphereShape>(0.05f);
      shape = rec.placeholder.get();
    }
    rec.kinematic = rb.isKinematic;
    rec.mass = std::max(rb.mass, 1e-4f);
    rec.gravity = rb.useGravity;
    rec.drag = rb.drag;
    rec.angularDrag = rb.angularDrag;
    btScalar mass = rec.kinematic ? 0 : rec.mass;
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    rec.rigid = std::make_unique<btRigidBody>(info);
    rec.rigid->setWorldTransform(objectT);
    rec.rigid->setInterpolationWorldTransform(objectT);
    rec.rigid->setUserPointer(rec.bodySlot);
    rec.rigid->setFlags(rec.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rec.rigid->setDamping(std::clamp(rec.drag, 0.0f, 1.0f), std::clamp(rec.angularDrag, 0.0f, 1.0f));
    if (rec.children.empty())
      rec.rigid->setCollisionFlags(rec.rigid->getCollisionFlags() |
                                   btCollisionObject::CF_NO_CONTACT_RESPONSE);
    int group = kGroupDynamic, mask = kGroupDynamic | kGroupStatic | kGroupController | kGroupQuery;
    if (rec.kinematic) {
      rec.rigid->setCollisionFlags(rec.rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      rec.rigid->setActivationState(DISABLE_DEACTIVATION);
      group = kGroupStatic;
      mask = kGroupDynamic | kGroupQuery;
    }
    world.addRigidBody(rec.rigid.get(), group, mask);
    Enlist(*rec.rigid);
    rec.rigid->setGravity(rec.gravity && !rec.kinematic ? world.getGravity() : btVector3(0, 0, 0));
    if (!rec.kinematic && !rec.children.empty()) SetSweptSphere(*rec.rigid);
    if (!rec.kinematic) {
      rec.rigid->setLinearVelocity(linear);
      rec.rigid->setAngularVelocity(angular);
      rec.rigid->activate(true);
    }
  }

  // The sphere a body's centre is swept with through each step: a little thinner than the body,
  // so that it never touches what the body merely rests on. (The library's own sweep skips
  // compound shapes, which every body here is.)
  static void SetSweptSphere(btRigidBody& body) {
    btVector3 lo, hi;
    body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 extent = hi - lo;
    body.setCcdSweptSphereRadius(std::max(btScalar(1e-3), extent[extent.minAxis()]) * btScalar(0.4));
  }

  // Scales down the torque gathered for the coming step so that it cannot spin a body past its
  // limit within the step (LimitSpin cuts the spin only before each step).
  void LimitTorques(btScalar dt) {
    for (ObjectRecord* rec : bodies) {
      if (!rec->rigid || rec->kinematic) continue;
      btRigidBody& rb = *rec->rigid;
      const btScalar limit = rec->bodySlot->body->maxAngularVelocity;
      const btVector3 torque = rb.getTotalTorque();
      if (torque.isZero()) continue;
      const btVector3 w = rb.getAngularVelocity();
      const btVector3 dw = rb.getInvInertiaTensorWorld() * torque * dt;
      // The largest share s of the torque with |w + s dw| within the limit.
      const btScalar a = dw.length2(), b = w.dot(dw), c = w.length2() - limit * limit;
      btScalar share = 0;
      if (c < 0 && a > 0) share = std::min(btScalar(1), (-b + std::sqrt(b * b - a * c)) / a);
      if (share >= 1) continue;
      const btVector3 force = rb.getTotalForce();
      rb.clearForces();
      rb.applyCentralForce(force);
      rb.applyTorque(torque * share);
    }
  }

  void NoteStepStarts() {
    stepStarts.clear();
    for (ObjectRecord* rec : bodies)
      if (rec->rigid && !rec->kinematic && rec->rigid->isActive() &&
          rec->rigid->getCcdSweptSphereRadius() > 0)
        stepStarts.emplace_back(rec, rec->rigid->getWorldTransform().getOrigin());
  }

  // Contacts are only found where bodies end a step, so a small fast body can pass a floor or a
  // wall between two steps, and a thin one can be pushed through a surface without thickness
  // (a mesh). A body whose centre sphere met a surface on its way through the step is put back
  // where it met it, with its speed into the surface taken away; the next steps resolve that
  // contact as for any slow body.
  void StopBodiesAtSurfacesTheyCrossed() {
    for (auto& [rec, from] : stepStarts) {
      btRigidBody& rb = *rec->rigid;
      btTransform pose = rb.getWorldTransform();
      const btVector3 to = pose.getOrigin();
      if ((to - from).length2() < btScalar(1e-12)) continue;
      btSphereShape sphere(rb.getCcdSweptSphereRadius());
      FastBodySweep sweep(rb, from, to);
      btTransform start = pose;
      start.setOrigin(from);
      world.convexSweepTest(&sphere, start, pose, sweep);
      if (!sweep.hasHit()) continue;
      pose.setOrigin(from.lerp(to, sweep.m_closestHitFraction));
      rb.setWorldTransform(pose);
      rb.setInterpolationWorldTransform(pose);
      const btVector3 n = sweep.m_hitNormalWorld.normalized();
      const btVector3 v = rb.getLinearVelocity();
      rb.setLinearVelocity(v - n * std::min(btScalar(0), v.dot(n)));
      world.updateSingleAabb(&rb);
    }
  }

  // Applies changed body fields; returns false when the body must be rebuilt.
  bool ApplyBodyFields(ObjectRecord& rec) {
    Rigidbody& rb = *rec.bodySlot->body;
    if (!rec.rigid || rb.isKinematic != rec.kinematic) return false;
    float mass = std::max(rb.mass, 1e-4f);
    if (mass != rec.mass && !rec.kinematic) {
      btVector3 inertia(0, 0, 0);
      rec.rigid->getCollisionShape()->calculateLocalInertia(mass, inertia);
      rec.rigid->setMassProps(mass, inertia);
      rec.rigid->updateInertiaTensor();
      rec.mass = mass;
    }
    if (rb.useGravity != rec.gravity) {
      rec.gravity = rb.useGravity;
      rec.rigid->setGravity(rec.gravity && !rec.kinematic ? world.getGravity() : btVector3(0, 0, 0));
      rec.rigid->activate(true);
    }
    if (rb.drag != rec.drag || rb.angularDrag != rec.angularDrag) {
      rec.drag = rb.drag;
      rec.angularDrag = rb.angularDrag;
      rec.rigid->setDamping(std::clamp(rec.drag, 0.0f, 1.0f), std::clamp(rec.angularDrag, 0.0f, 1.0f));
    }
    return true;
  }

  // Polls one object: changed shapes, flags and moves.
  void SyncRecord(ObjectRecord& rec) {
    GameObject& go = *rec.go;
    bool rebuild = rec.dirty;
    for (PhysicsSlot* s : rec.colliders)
      if (s->collider->isTrigger != s->appliedTrigger || !(s->collider->Geometry() == s->applied))
        rebuild = true;
    if (rec.bodySlot && !ApplyBodyFields(rec)) rebuild = true;
    unsigned long long version = go.transform.Version();
    if (!rebuild && version != rec.version && go.transform.LossyScale() != rec.scale) rebuild = true;
    if (rebuild) return Rebuild(rec);
    if (version == rec.version) return;
    rec.version = version;
    // A broken placement from game code would poison the library's bounds; keep the last good one.
    Vector3 p = go.transform.Position();
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
    btTransform objectT = ObjectTransform(go);
    for (PhysicsSlot* s : rec.colliders)
      if (s->object) {
        s->object->setWorldTransform(StandaloneTransform(*s, go));
        world.updateSingleAabb(s->object.get());
      }
    if (rec.rigid) {
      rec.rigid->setWorldTransform(objectT);
      rec.rigid->setInterpolationWorldTransform(objectT);
      if (!rec.kinematic) rec.rigid->activate(true);
      world.updateSingleAabb(rec.rigid.get());
    }
  }

  void SyncAll() {
    if (scene)
      for (Transform* moved : scene->TakeMoved(World::kMovesPhysics)) {
        auto it = records.find(&moved->gameObject);
        if (it == records.end()) continue;
        ObjectRecord& rec = *it->second;
        if (!rec.go->IsStatic()) {
          // It may change from now on: poll it like any other.
          scene->WatchMoves(rec.go->transform, World::kMovesPhysics, false);
          rec.watched = false;
          polled.push_back(&rec);
          continue;
        }
        SyncRecord(rec);
      }
    for (ObjectRecord* rec : polled) SyncRecord(*rec);
  }

  // The collider a library object (and compound child) stands for.
  Collider* ColliderOf(const btCollisionObject* obj, int childIndex) const {
    auto* s = static_cast<PhysicsSlot*>(obj->getUserPointer());
    if (!s) return nullptr;
    if (s->collider) return s->collider;
    const ObjectRecord& rec = *s->record;
    if (rec.children.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= int(rec.children.size())) childIndex = 0;
    return rec.children[childIndex]->collider;
  }

  PhysicsSlot* SlotOf(const Collider* c) const {
    auto it = slots.find(c);
    return it == slots.end() ? nullptr : it->second.get();
  }

  bool PointInside(const PhysicsSlot& s, const btVector3& point) const {
    btVector3 p = ShapeTransform(s).invXform(point);
    switch (s.kind) {
      case ColliderShape::Box:
        return std::abs(p.x()) <= s.halfExtents.x() && std::abs(p.y()) <= s.halfExtents.y() &&
               std::abs(p.z()) <= s.halfExtents.z();
      case ColliderShape::Sphere:
        return p.length2() <= s.radius * s.radius;
      case ColliderShape::Capsule:
      case ColliderShape::Controller: {
        btScalar y = std::clamp<btScalar>(p.y(), -s.halfSegment, s.halfSegment);
        return (p - btVector3(0, y, 0)).length2() <= s.radius * s.radius;
      }
      case ColliderShape::Mesh:
        return false;
    }
    return false;
  }

  // The point of a collider's shape nearest `point` (itself when inside).
  btVector3 ClosestPoint(const PhysicsSlot& s, const btVector3& point) const {
    btTransform t = ShapeTransform(s);
    btVector3 p = t.invXform(point);
    btVector3 q = p;
    switch (s.kind) {
      case ColliderShape::Box:
        q = btVector3(std::clamp(p.x(), -s.halfExtents.x(), s.halfExtents.x()),
                      std::clamp(p.y(), -s.halfExtents.y(), s.halfExtents.y()),
                      std::clamp(p.z(), -s.halfExtents.z(), s.halfExtents.z()));
        break;
      case ColliderShape::Sphere:
        if (p.length() > s.radius) q = p.normalized() * s.radius;
        break;
      case ColliderShape::Capsule:
      case ColliderShape::Controller: {
        btVector3 axisPoint(0, std::clamp<btScalar>(p.y(), -s.halfSegment, s.halfSegment), 0);
        btVector3 d = p - axisPoint;
        if (d.length() > s.radius) q = axisPoint + d.normalized() * s.radius;
        break;
      }
      case ColliderShape::Mesh: {
        btVector3 mn, mx;
        s.shape->getAabb(btTransform::getIdentity(), mn, mx);
        q = btVector3(std::clamp(p.x(), mn.x(), mx.x()), std::clamp(p.y(), mn.y(), mx.y()),
                      std::clamp(p.z(), mn.z(), mx.z()));
        break;
      }
    }
    return t(q);
  }

  static bool Movable(const PhysicsSlot& s) {
    return s.kind == ColliderShape::Controller || (s.record && s.record->bodySlot);
  }

  // A library object that stands for something Movable, with its broadphase bounds.
  struct Mover {
    btDbvtVolume bounds;
    btBroadphaseProxy* proxy;
  };
  void FindTriggerContacts(PhysicsSlot& trigger, TriggerContacts& found);
  // The movers of the trigger pass under way, and a trigger's candidates (kept for their storage).
  std::vector<Mover> movers;
  std::vector<btCollisionObject*> candidates;
  void ReportTriggers();
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
  ENGINE_ASSERT(active == nullptr, "only one physics world may run at a time");
  active = this;
}

PhysicsWorld::~PhysicsWorld() {
  // Components outlive a world only in odd set-ups; let them go back to plain data.
  for (auto& [key, slot] : impl_->slots) {
    if (slot->collider) slot->collider->slot_ = nullptr;
    if (slot->body) {
      slot->body->slot_ = nullptr;
      if (slot->record && slot->record->rigid) {
        slot->body->velocity_ = FromBt(slot->record->rigid->getLinearVelocity());
        slot->body->angularVelocity_ = FromBt(slot->record->rigid->getAngularVelocity());
      }
    }
  }
  for (auto& [go, rec] : impl_->records) {
    impl_->RemoveFromWorld(*rec);
    if (rec->watched) impl_->scene->WatchMoves(go->transform, World::kMovesPhysics, false);
  }
  impl_->records.clear();
  impl_->slots.clear();
  if (active == this) active = nullptr;
}

PhysicsWorld* PhysicsWorld::Active() {
  return active;
}

void PhysicsWorld::Add(Collider& collider) {
  if (collider.slot_) return;
  auto slot = std::make_unique<PhysicsSlot>();
  slot->collider = &collider;
  slot->id = impl_->nextId++;
  ObjectRecord& rec = impl_->RecordOf(collider.gameObject);
  slot->record = &rec;
  collider.slot_ = slot.get();
  rec.colliders.push_back(slot.get());
  if (dynamic_cast<CharacterController*>(&collider)) impl_->controllers.push_back(slot.get());
  impl_->slots[&collider] = std::move(slot);
  impl_->Rebuild(rec);
}

void PhysicsWorld::Remove(Collider& collider) {
  PhysicsSlot* slot = collider.slot_;
  if (!slot) return;
  ObjectRecord& rec = *slot->record;
  // Contacts end silently: no exit report for a collider that left the world.
  for (auto it = impl_->pairs.begin(); it != impl_->pairs.end();)
    if (it->first.first == slot->id || it->first.second == slot->id)
      it = impl_->pairs.erase(it);
    else
      ++it;
  impl_->RemoveFromWorld(rec);
  std::erase(rec.colliders, slot);
  std::erase(impl_->controllers, slot);
  collider.slot_ = nullptr;
  impl_->slots.erase(&collider);
  if (rec.colliders.empty() && !rec.bodySlot) {
    impl_->DropRecordIfEmpty(rec);
  } else {
    // The object may be mid-destruction (its parents already gone): rebuild it at the next sync.
    rec.dirty = true;
    impl_->anyDirty = true;
  }
}

void PhysicsWorld::Add(Rigidbody& body) {
  if (body.slot_) return;
  ObjectRecord& rec = impl_->RecordOf(body.gameObject);
  if (rec.bodySlot) return;  // a second body on one object is ignored
  auto slot = std::make_unique<PhysicsSlot>();
  slot->body = &body;
  slot->id = impl_->nextId++;
  slot->record = &rec;
  body.slot_ = slot.get();
  rec.bodySlot = slot.get();
  impl_->bodies.push_back(&rec);
  impl_->slots[&body] = std::move(slot);
  impl_->Rebuild(rec);
}

void PhysicsWorld::Remove(Rigidbody& body) {
  PhysicsSlot* slot = body.slot_;
  if (!slot) return;
  ObjectRecord& rec = *slot->record;
  impl_->RemoveFromWorld(rec);
  rec.bodySlot = nullptr;
  std::erase(impl_->bodies, &rec);
  body.slot_ = nullptr;
  impl_->slots.erase(&body);
  if (rec.colliders.empty()) {
    impl_->DropRecordIfEmpty(rec);
  } else {
    rec.dirty = true;
    impl_->anyDirty = true;
  }
}

void PhysicsWorld::Sync(bool force) {
  if (impl_->anyDirty) {
    impl_->anyDirty = false;
    // In the order the records were made: the order of the library's objects shapes its
    // broadphase, and with it the order that queries report what they meet.
    std::vector<ObjectRecord*> dirty;
    for (auto& [go, rec] : impl_->records)
      if (rec->dirty) dirty.push_back(rec.get());
    std::sort(dirty.begin(), dirty.end(),
              [](const ObjectRecord* a, const ObjectRecord* b) { return a->serial < b->serial; });
    for (ObjectRecord* rec : dirty) impl_->Rebuild(*rec);
  }
  std::int64_t frame = Runtime::TryCurrent() ? Time::FrameCount() : 0;
  if (!force && frame == impl_->syncedFrame) {
    // Capsule sizes change from one line to the next in game code; they apply at once.
    for (PhysicsSlot* s : impl_->controllers)
      if (!(s->collider->Geometry() == s->applied)) impl_->Rebuild(*s->record);
    return;
  }
  impl_->syncedFrame = frame;
  impl_->SyncAll();
}

void PhysicsWorld::Step(float dt) {
  Sync(true);
  impl_->LimitTorques(dt);
  impl_->NoteStepStarts();
  impl_->RestoreListOrder();
  impl_->world.stepSimulation(dt, 1, dt);
  impl_->StopBodiesAtSurfacesTheyCrossed();
  for (ObjectRecord* rec : impl_->bodies) {
    GameObject* go = rec->go;
    if (!rec->rigid || rec->kinematic || !rec->rigid->isActive()) continue;
    Impl::LimitSpin(*rec);
    const btTransform& t = rec->rigid->getWorldTransform();
    go->transform.SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
    rec->version = go->transform.Version();
    for (PhysicsSlot* s : rec->colliders)
      if (s->object) {
        s->object->setWorldTransform(impl_->StandaloneTransform(*s, *go));
        impl_->world.updateSingleAabb(s->object.get());
      }
  }
  impl_->ReportTriggers();
}

namespace {

struct TriggerContacts final : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self;
  // Set for a trigger that never moves: the things that never move either (walls, floors,
  // other fixed triggers) can never report with it, so they are left out before the costly
  // exact test.
  bool (*onlyMovable)(const PhysicsSlot&) = nullptr;
  std::vector<std::pair<const btCollisionObject*, int>> found;
  TriggerContacts(const btCollisionObject* s, bool (*movableOnly)(const PhysicsSlot&))
      : self(s), onlyMovable(movableOnly) {
    m_collisionFilterGroup = kGroupQuery;
    m_collisionFilterMask = kGroupDynamic | kGroupStatic | kGroupController | kGroupTrigger;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ContactResultCallback::needsCollision(proxy)) return false;
    if (!onlyMovable) return true;
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto* slot = static_cast<const PhysicsSlot*>(obj->getUserPointer());
    return !slot || onlyMovable(*slot);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 1e-4f) return 0;
    bool selfIs0 = w0->getCollisionObject() == self;
    const btCollisionObjectWrapper* other = selfIs0 ? w1 : w0;
    int index = selfIs0 ? index1 : index0;
    if (index < 0) index = other->m_index;
    found.emplace_back(other->getCollisionObject(), index);
    return 0;
  }
};

}  // namespace

namespace {

// What a trigger's contact test would take a closer look at, in the same order.
struct TriggerCandidates final : btBroadphaseAabbCallback {
  const btCollisionObject* self;
  const TriggerContacts& filter;
  std::vector<btCollisionObject*>& found;
  TriggerCandidates(const btCollisionObject* s, const TriggerContacts& f, std::vector<btCollisionObject*>& out)
      : self(s), filter(f), found(out) {
    found.clear();
  }
  bool process(const btBroadphaseProxy* proxy) override {
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (obj != self && filter.needsCollision(obj->getBroadphaseHandle())) found.push_back(obj);
    return true;
  }
};

}  // namespace

// The library's contact test of the trigger, pair by pair: the exact test of a pair is a
// function of the two shapes and where they stand, so a pair where neither has moved since the
// last test gives the contacts it gave then. A fixed trigger's candidates are the movers whose
// broadphase bounds meet its own, as the broadphase would find them; the few movers are
// cheaper to look through than the broadphase.
void PhysicsWorld::Impl::FindTriggerContacts(PhysicsSlot& t, TriggerContacts& cb) {
  btCollisionObject& self = *t.object;
  if (t.meetingsMade != layout) {
    t.meetings.clear();
    t.meetingsMade = layout;
  }
  btVector3 lo, hi;
  self.getCollisionShape()->getAabb(self.getWorldTransform(), lo, hi);
  TriggerCandidates near(&self, cb, candidates);
  if (cb.onlyMovable) {
    const btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
    for (std::size_t i = 0; i < movers.size(); ++i)
      if (Intersect(movers[i].bounds, bounds)) near.process(movers[i].proxy);
  } else {
    broadphase.aabbTest(lo, hi, near);
  }
  std::vector<PhysicsSlot::Meeting> meetings;
  meetings.reserve(near.found.size());
  for (btCollisionObject* other : near.found) {
    auto last = std::find_if(t.meetings.begin(), t.meetings.end(),
                             [&](const PhysicsSlot::Meeting& m) { return m.other == other; });
    if (last != t.meetings.end() && last->self == self.getWorldTransform() &&
        last->placed == other->getWorldTransform()) {
      for (int index : last->contacts) cb.found.emplace_back(other, index);
      meetings.push_back(std::move(*last));
      continue;
    }
    const std::size_t from = cb.found.size();
    world.contactPairTest(&self, other, cb);
    PhysicsSlot::Meeting& met = meetings.emplace_back();
    met.other = other;
    met.self = self.getWorldTransform();
    met.placed = other->getWorldTransform();
    for (std::size_t i = from; i < cb.found.size(); ++i) met.contacts.push_back(cb.found[i].second);
  }
  t.meetings = std::move(meetings);
}

void PhysicsWorld::Impl::ReportTriggers() {
  movers.clear();
  auto addMover = [&](btCollisionObject& obj) {
    auto* proxy = static_cast<btDbvtProxy*>(obj.getBroadphaseHandle());
    movers.push_back({proxy->leaf->volume, proxy});
  };
  for (PhysicsSlot* c : controllers)
    if (c->object) addMover(*c->object);
  for (ObjectRecord* rec : bodies) {
    if (rec->rigid) addMover(*rec->rigid);
    for (PhysicsSlot* s : rec->colliders)
      if (s->object && s->kind != ColliderShape::Controller) addMover(*s->object);
  }
  std::map<std::pair<std::uint64_t, std::uint64_t>, Pair> now;
  for (PhysicsSlot* t : triggers) {
    TriggerContacts cb(t->object.get(), Movable(*t) ? nullptr : &Movable);
    FindTriggerContacts(*t, cb);
    for (auto [obj, index] : cb.found) {
      Collider* other = ColliderOf(obj, index);
      PhysicsSlot* os = other ? SlotOf(other) : nullptr;
      if (!os || os == t) continue;
      // A pair of things that never move never reports.
      if (!Movable(*t) && !Movable(*os)) continue;
      auto key = std::make_pair(t->id, os->id);
      if (now.count(key)) continue;
      now[key] = Pair{Ref<Collider>(t->collider), Ref<Collider>(other)};
    }
  }
  std::vector<std::pair<Pair, bool>> events;  // true: entry
  for (auto& [key, pair] : now)
    if (!pairs.count(key)) events.push_back({pair, true});
  for (auto& [key, pair] : pairs)
    if (!now.count(key)) events.push_back({pair, false});
  pairs = std::move(now);
  auto deliver = [](Collider& to, Collider& other, bool entry) {
    std::vector<Component*> components = to.gameObject.Components();
    Ref<Collider> alive(other);
    for (Component* c : components) {
      if (c->IsDestroying() || !alive) continue;
      if (entry)
        c->OnTriggerEnter(other);
      else
        c->OnTriggerExit(other);
    }
  };
  for (auto& [pair, entry] : events) {
    // A handler may have taken either side out of the world meanwhile.
    if (!pair.trigger || !pair.other || !pair.trigger->IsInWorld() || !pair.other->IsInWorld()) continue;
    Collider& a = *pair.trigger;
    Collider& b = *pair.other;
    Ref<Collider> keepB(b);
    deliver(a, b, entry);
    if (keepB && pair.trigger && (&a.gameObject != &b.gameObject)) deliver(b, a, entry);
  }
}

// ---- Queries --------------------------------------------------------------------------------

namespace {

bool LayerIn(int mask, const GameObject& go) {
  return go.layer >= 0 && go.layer < 32 && (mask & (1 << go.layer));
}

struct RayFilter final : btCollisionWorld::RayResultCallback {
  const PhysicsWorld::Impl* impl;
  btVector3 from, to;
  int mask;
  bool triggers;
  bool all;
  struct Found {
    Collider* collider;
    btScalar fraction;
    btVector3 normal;
  };
  std::vector<Found> hits;
  Found best{nullptr, 2, {0, 0, 0}};

  RayFilter(const PhysicsWorld::Impl* i, btVector3 f, btVector3 t, int m, bool trig, bool a)
      : impl(i), from(f), to(t), mask(m), triggers(trig), all(a) {
    m_collisionFilterGroup = kGroupQuery;
    m_collisionFilterMask = kGroupDynamic | kGroupStatic | kGroupController | (trig ? kGroupTrigger : 0);
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!btCollisionWorld::RayResultCallback::needsCollision(proxy)) return false;
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto* s = static_cast<const PhysicsSlot*>(obj->getUserPointer());
    if (!s || !s->record || !LayerIn(mask, *s->record->go)) return false;
    if (s->object && s->collider && (s->kind == ColliderShape::Box || s->kind == ColliderShape::Sphere)) {
      // Boxes and spheres are most of a level: test them here exactly instead of by the
      // library's general convex cast.
      const_cast<RayFilter*>(this)->Analytic(*s);
      return false;
    }
    return true;
  }
  void Analytic(const PhysicsSlot& s);
  void Keep(Collider* c, btScalar fraction, const btVector3& normal) {
    Found f{c, fraction, normal};
    if (all) {
      auto it = std::find_if(hits.begin(), hits.end(), [c](const Found& h) { return h.collider == c; });
      if (it == hits.end())
        hits.push_back(f);
      else if (f.fraction < it->fraction)
        *it = f;
    } else if (f.fraction < best.fraction) {
      best = f;
      m_closestHitFraction = f.fraction;
    }
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override;
};

void RayFilter::Analytic(const PhysicsSlot& s) {
  const btTransform& t = s.object->getWorldTransform();
  btVector3 o = t.invXform(from);
  btVector3 d = t.getBasis().transpose() * (to - from);  // fraction units: 0..1 along the ray
  if (s.kind == ColliderShape::Sphere) {
    btScalar r2 = s.radius * s.radius;
    btScalar c = o.length2() - r2;
    if (c <= 0) return;  // starts inside
    btScalar a = d.length2(), b = o.dot(d);
    btScalar disc = b * b - a * c;
    if (disc < 0 || a <= 0) return;
    btScalar f = (-b - std::sqrt(disc)) / a;
    if (f < 0 || f > 1) return;
    Keep(s.collider, f, t.getBasis() * (o + d * f).normalized());
    return;
  }
  btScalar tmin = 0, tmax = 1;
  int axis = -1;
  btScalar sign = 0;
  for (int i = 0; i < 3; ++i) {
    btScalar h = s.halfExtents[i];
    if (std::abs(d[i]) < 1e-12) {
      if (o[i] < -h || o[i] > h) return;
      continue;
    }
    btScalar inv = 1 / d[i];
    btScalar t0 = (-h - o[i]) * inv, t1 = (h - o[i]) * inv;
    btScalar enterSign = -1;
    if (t0 > t1) {
      std::swap(t0, t1);
      enterSign = 1;
    }
    if (t0 > tmin) {
      tmin = t0;
      axis = i;
      sign = enterSign;
    }
    tmax = std::min(tmax, t1);
    if (tmin > tmax) return;
  }
  if (axis < 0) return;  // starts inside
  btVector3 n(0, 0, 0);
  n[axis] = sign;
  Keep(s.collider, tmin, t.getBasis() * n);
}

}  // namespace

btScalar RayFilter::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
  int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
  auto* s = static_cast<const PhysicsSlot*>(r.m_collisionObject->getUserPointer());
  if (s && s->body) {
    if (index < 0 || index >= int(s->record->children.size())) index = 0;
  }
  Collider* c = impl->ColliderOf(r.m_collisionObject, index);
  if (!c) return m_closestHitFraction;
  const PhysicsSlot* cs = impl->SlotOf(c);
  if (!cs || (!triggers && c->isTrigger)) return m_closestHitFraction;
  // A ray that starts inside a collider does not hit it.
  if (impl->PointInside(*cs, from)) return m_closestHitFraction;
  btVector3 normal = normalInWorldSpace
                         ? r.m_hitNormalLocal
                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
  Keep(c, r.m_hitFraction, normal);
  return m_closestHitFraction;
}

namespace {
RaycastHit MakeHit(Collider* c, const btVector3& from, const btVector3& to, btScalar fraction,
                   btVector3 normal, float length) {
  RaycastHit hit;
  hit.collider = Ref<Collider>(c);
  hit.rigidbody = Ref<Rigidbody>(c->attachedRigidbody());
  hit.point = FromBt(from.lerp(to, fraction));
  if (normal.length2() > 0) normal.normalize();
  hit.normal = FromBt(normal);
  hit.distance = float(fraction) * length;
  return hit;
}
}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                           bool triggers, RaycastHit* hit) {
  float len = glm::length(direction);
  if (!(len > 1e-8f) || !(maxDistance > 0)) return false;
  Sync();
  float dist = std::isfinite(maxDistance) ? maxDistance : 1e6f;
  btVector3 from = ToBt(origin), to = ToBt(origin + direction / len * dist);
  RayFilter cb(impl_.get(), from, to, mask, triggers, false);
  impl_->world.rayTest(from, to, cb);
  if (!cb.best.collider) return false;
  if (hit) *hit = MakeHit(cb.best.collider, from, to, cb.best.fraction, cb.best.normal, dist);
  return true;
}

void PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                              bool triggers, std::vector<RaycastHit>& out) {
  out.clear();
  float len = glm::length(direction);
  if (!(len > 1e-8f) || !(maxDistance > 0)) return;
  Sync();
  float dist = std::isfinite(maxDistance) ? maxDistance : 1e6f;
  btVector3 from = ToBt(origin), to = ToBt(origin + direction / len * dist);
  RayFilter cb(impl_.get(), from, to, mask, triggers, true);
  impl_->world.rayTest(from, to, cb);
  std::sort(cb.hits.begin(), cb.hits.end(),
            [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
  for (const auto& h : cb.hits) out.push_back(MakeHit(h.collider, from, to, h.fraction, h.normal, dist));
}

namespace {

struct ShapeContacts final : btCollisionWorld::ContactResultCallback {
  const PhysicsWorld::Impl* impl;
  const btCollisionObject* self;
  const btCollisionObject* skip;
  int mask;
  bool triggers;
  bool stopAtFirst;
  float tolerance;
  struct Found {
    Collider* collider;
    btVector3 normal;  // out of the other collider
    btScalar distance;
  };
  std::vector<Found> found;

  ShapeContacts(const PhysicsWorld::Impl* i, const btCollisionObject* s, const btCollisionObject* sk, int m,
                bool trig, float tol)
      : impl(i), self(s), skip(sk), mask(m), triggers(trig), stopAtFirst(false), tolerance(tol) {
    m_collisionFilterGroup = kGroupQuery;
    m_collisionFilterMask = kGroupDynamic | kGroupStatic | kGroupController | (trig ? kGroupTrigger : 0);
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (stopAtFirst && !found.empty()) return false;
    if (!btCollisionWorld::ContactResultCallback::needsCollision(proxy)) return false;
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj == skip) return false;
    auto* s = static_cast<const PhysicsSlot*>(obj->getUserPointer());
    return s && s->record && LayerIn(mask, *s->record->go);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > tolerance) return 0;
    bool selfIs0 = w0->getCollisionObject() == self;
    const btCollisionObjectWrapper* other = selfIs0 ? w1 : w0;
    int index = selfIs0 ? index1 : index0;
    if (index < 0) index = other->m_index;
    Collider* c = impl->ColliderOf(other->getCollisionObject(), index);
    if (!c || (!triggers && c->isTrigger)) return 0;
    btVector3 n = selfIs0 ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    found.push_back({c, n, cp.getDistance()});
    return 0;
  }
};

}  // namespace

bool PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int mask, bool triggers,
                                 std::vector<Collider*>* out) {
  if (out) out->clear();
  if (!(radius >= 0)) return false;
  Sync();
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  ShapeContacts cb(impl_.get(), &probe, nullptr, mask, triggers, 1e-4f);
  cb.stopAtFirst = out == nullptr;
  impl_->world.contactTest(&probe, cb);
  if (out) {
    for (const auto& f : cb.found)
      if (std::find(out->begin(), out->end(), f.collider) == out->end()) out->push_back(f.collider);
  }
  return !cb.found.empty();
}

// ---- Rigid bodies ---------------------------------------------------------------------------

Vector3 PhysicsWorld::Velocity(const Rigidbody& body) const {
  PhysicsSlot* s = body.slot_;
  if (!s || !s->record->rigid) return body.velocity_;
  return FromBt(s->record->rigid->getLinearVelocity());
}

namespace {
// Applies a velocity through one of btRigidBody's setters, after the body's settings are picked
// up; a kinematic body keeps the value for when it turns dynamic. A moving body is woken.
template <class WorldImpl>
void ApplyVelocity(WorldImpl& impl, PhysicsSlot* s, const Vector3& v,
                   void (btRigidBody::*set)(const btVector3&)) {
  if (!s) return;
  impl.SyncRecord(*s->record);
  if (auto& rb = s->record->rigid; rb && !s->record->kinematic) {
    ((*rb).*set)(ToBt(v));
    if (glm::length(v) > 0) rb->activate(true);
  }
}
}  // namespace

void PhysicsWorld::SetVelocity(Rigidbody& body, const Vector3& v) {
  body.velocity_ = v;
  ApplyVelocity(*impl_, body.slot_, v, &btRigidBody::setLinearVelocity);
}

Vector3 PhysicsWorld::AngularVelocity(const Rigidbody& body) const {
  PhysicsSlot* s = body.slot_;
  if (!s || !s->record->rigid) return body.angularVelocity_;
  return FromBt(s->record->rigid->getAngularVelocity());
}

void PhysicsWorld::SetAngularVelocity(Rigidbody& body, const Vector3& v) {
  body.angularVelocity_ = v;
  ApplyVelocity(*impl_, body.slot_, v, &btRigidBody::setAngularVelocity);
  if (body.slot_) Impl::LimitSpin(*body.slot_->record);
}

bool PhysicsWorld::IsSleeping(const Rigidbody& body) const {
  PhysicsSlot* s = body.slot_;
  return s && s->record->rigid && !s->record->rigid->isActive();
}

void PhysicsWorld::WakeUp(Rigidbody& body) {
  PhysicsSlot* s = body.slot_;
  if (s && s->record->rigid) s->record->rigid->activate(true);
}

void PhysicsWorld::ApplyForce(Rigidbody& body, const Vector3& force, const Vector3* at, ForceMode mode) {
  PhysicsSlot* s = body.slot_;
  if (!s) return;
  impl_->SyncRecord(*s->record);
  ObjectRecord& rec = *s->record;
  if (!rec.rigid || rec.kinematic) return;
  btRigidBody& rb = *rec.rigid;
  btVector3 f = ToBt(force);
  btScalar mass = rec.mass;
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= mass;
  btVector3 rel = at ? ToBt(*at) - rb.getCenterOfMassPosition() : btVector3(0, 0, 0);
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
    at ? rb.applyForce(f, rel) : rb.applyCentralForce(f);
  else
    at ? rb.applyImpulse(f, rel) : rb.applyCentralImpulse(f);
  rb.activate(true);
}

void PhysicsWorld::ApplyTorque(Rigidbody& body, const Vector3& torque, ForceMode mode) {
  PhysicsSlot* s = body.slot_;
  if (!s) return;
  impl_->SyncRecord(*s->record);
  ObjectRecord& rec = *s->record;
  if (!rec.rigid || rec.kinematic) return;
  btRigidBody& rb = *rec.rigid;
  btVector3 t = ToBt(torque);
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
    // Mass-independent: scale by the inertia so the angular change is exactly `torque`.
    btMatrix3x3 inertia = rb.getInvInertiaTensorWorld().inverse();
    t = inertia * t;
  }
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
    rb.applyTorque(t);
  else
    rb.applyTorqueImpulse(t);
  Impl::LimitSpin(rec);
  rb.activate(true);
}

bool PhysicsWorld::ClosestPointOnBody(const Rigidbody& body, const Vector3& point, Vector3& closest) {
  PhysicsSlot* s = body.slot_;
  if (!s) return false;
  btVector3 p = ToBt(point);
  bool any = false;
  btScalar best = 0;
  for (PhysicsSlot* c : s->record->children) {
    btVector3 q = impl_->ClosestPoint(*c, p);
    btScalar d = (q - p).length2();
    if (!any || d < best) {
      any = true;
      best = d;
      closest = FromBt(q);
    }
  }
  return any;
}

// ---- Character capsule ----------------------------------------------------------------------

namespace {

struct CapsuleSweep final : btCollisionWorld::ConvexResultCallback {
  const PhysicsWorld::Impl* impl;
  const btCollisionObject* self;
  btVector3 direction;
  int mask;
  Collider* collider = nullptr;
  btVector3 normal{0, 0, 0}, point{0, 0, 0};

  CapsuleSweep(const PhysicsWorld::Impl* i, const btCollisionObject* s, btVector3 dir, int layers)
      : impl(i), self(s), direction(dir), mask(layers) {
    m_collisionFilterGroup = kGroupQuery;
    m_collisionFilterMask = kGroupDynamic | kGroupStatic | kGroupController;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ConvexResultCallback::needsCollision(proxy)) return false;
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto* s = static_cast<const PhysicsSlot*>(obj->getUserPointer());
    return obj != self && s && (!s->record || LayerIn(mask, *s->record->go));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(direction) >= -1e-4f) return m_closestHitFraction;  // moving away from it
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = impl->ColliderOf(r.m_hitCollisionObject, index);
    if (!c || c->isTrigger) return m_closestHitFraction;
    if (r.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = r.m_hitFraction;
      collider = c;
      normal = n.normalized();
      point = r.m_hitPointLocal;
    }
    return m_closestHitFraction;
  }
};

}  // namespace

PhysicsWorld::SweepHit PhysicsWorld::SweepCapsule(const CharacterController& self, const Vector3& centre,
                                                  float radius, float height, const Vector3& direction,
                                                  float distance) {
  SweepHit out;
  if (!(distance > 0)) return out;
  Sync();
  btCapsuleShape capsule(radius, std::max(0.0f, height - 2 * radius));
  btTransform from(btQuaternion::getIdentity(), ToBt(centre));
  btTransform to(btQuaternion::getIdentity(), ToBt(centre + direction * distance));
  const btCollisionObject* own = self.slot_ ? self.slot_->object.get() : nullptr;
  CapsuleSweep cb(impl_.get(), own, ToBt(direction), ~self.excludeLayers.value);
  impl_->world.convexSweepTest(&capsule, from, to, cb, 0);
  if (!cb.collider) return out;
  out.hit = true;
  out.distance = float(cb.m_closestHitFraction) * distance;
  out.point = FromBt(cb.point);
  out.normal = FromBt(cb.normal);
  out.collider = cb.collider;
  return out;
}

void PhysicsWorld::CapsulePenetrations(const CharacterController& self, const Vector3& centre, float radius,
                                       float height, std::vector<Penetration>& out) {
  out.clear();
  Sync();
  btCapsuleShape capsule(radius, std::max(0.0f, height - 2 * radius));
  btCollisionObject probe;
  probe.setCollisionShape(&capsule);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  const btCollisionObject* own = self.slot_ ? self.slot_->object.get() : nullptr;
  ShapeContacts cb(impl_.get(), &probe, own, ~self.excludeLayers.value, false, 0);
  impl_->world.contactTest(&probe, cb);
  for (const auto& f : cb.found)
    if (f.distance < 0) out.push_back({FromBt(f.normal), float(-f.distance), f.collider});
}

void PhysicsWorld::PlaceController(CharacterController& controller) {
  PhysicsSlot* s = controller.slot_;
  if (!s || !s->object) return;
  ObjectRecord& rec = *s->record;
  if (!(controller.Geometry() == s->applied) || controller.gameObject.transform.LossyScale() != rec.scale) {
    impl_->Rebuild(rec);
    return;
  }
  s->object->setWorldTransform(impl_->StandaloneTransform(*s, controller.gameObject));
  impl_->world.updateSingleAabb(s->object.get());
}

}  // namespace engine
