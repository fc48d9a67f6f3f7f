/*
 * Stores placement relative to the parent and derives world values from it on demand. Setters
 * write a local value, converting world input into the parent's space, and call Touch, which marks
 * the whole subtree dirty; getters use Resolve, which refreshes dirty ancestors first and caches
 * the result. A dirty transform must not have a clean descendant, so code that changes a local
 * value or parent_ has to call Touch afterwards. SetParent changes both sides of the link and then
 * lets the World update static and active state.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
unsigned long long versionCounter = 0;
}

Transform::Transform(GameObject& owner) : Component(owner, *this) {}

// Visits the entire subtree, even parts already dirty, because each transform's version must
// change too. With the counter at 10, a parent with two leaf children ends with 11, 12 and 13.
void Transform::Touch() {
  ownVersion_ = ++versionCounter;
  dirty_ = true;
  inverseDirty_ = true;
  // Nonzero only when some watching channel does not already have this transform in its queue, so
  // repeated moves add one entry.
  if (watchers_ & ~queued_) gameObject.GetWorld().QueueMoved(*this);
  for (Transform* child : children_) child->Touch();
}

unsigned long long Transform::Version() const {
  return ownVersion_;
}

void Transform::Resolve() const {
  if (!dirty_) return;
  // The same products, in the same order, as working each value out through the parents.
  const Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                        glm::scale(Matrix4(1.0f), localScale_);
  if (parent_) {
    parent_->Resolve();
    world_ = parent_->world_ * local;
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    lossyScale_ = parent_->lossyScale_ * localScale_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
    lossyScale_ = localScale_;
  }
  dirty_ = false;
}

void Transform::SetLocalRotation(const Quaternion& q) {
  localRotation_ = glm::normalize(q);
  Touch();
}

Matrix4 Transform::LocalToWorld() const {
  Resolve();
  return world_;
}

Matrix4 Transform::WorldToLocal() const {
  Resolve();
  if (inverseDirty_) {
    worldInverse_ = glm::inverse(world_);
    inverseDirty_ = false;
  }
  return worldInverse_;
}

Vector3 Transform::Position() const {
  // The parent's matrix is enough here; this transform's own world values can stay dirty.
  if (!parent_) return localPosition_;
  parent_->Resolve();
  return Vector3(parent_->world_ * Vector4(localPosition_, 1.0f));
}

// Under an unrotated parent at x = 10 with scale 2, world x = 14 is stored as local x = 2.
void Transform::SetPosition(const Vector3& world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
  Touch();
}

Quaternion Transform::Rotation() const {
  Resolve();
  return worldRotation_;
}

void Transform::SetRotation(const Quaternion& world) {
  // World rotation is parent times local, so the inverse of the parent's goes on the left.
  localRotation_ =
      parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * world) : glm::normalize(world);
  Touch();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetPosition(p);
  SetRotation(q);
}

Vector3 Transform::LossyScale() const {
  Resolve();
  return lossyScale_;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  Resolve();
  return Vector3(world_ * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return Vector3(WorldToLocal() * Vector4(world, 1.0f));
}

Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
  return glm::inverse(Rotation()) * world;
}

void Transform::Rotate(const Vector3& degrees, bool selfSpace) {
  Quaternion delta = Euler(degrees);
  // Multiplying by delta on the right turns about the object's own axes, on the left about the
  // world's.
  if (selfSpace)
    SetLocalRotation(localRotation_ * delta);
  else
    SetRotation(delta * Rotation());
}

void Transform::Translate(const Vector3& delta, bool selfSpace) {
  SetPosition(Position() + (selfSpace ? TransformDirection(delta) : delta));
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& up) {
  Vector3 dir = worldTarget - Position();
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(LookRotation(dir, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent == this || (parent && parent->IsChildOf(*this))) return;  // would make a cycle
  // World values are read before relinking, as they derive from the old parent.
  Vector3 worldPos = Position();
  Quaternion worldRot = Rotation();
  Vector3 worldScale = LossyScale();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * worldRot) : worldRot;
    Vector3 ps = parent_ ? parent_->LossyScale() : Vector3{1, 1, 1};
    // World scale 6 under a parent scale of 2 becomes 3. A parent scale of 0 cannot be divided by,
    // so the world value is stored as it is.
    localScale_ = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                   ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                   ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
  }
  Touch();
  gameObject.GetWorld().OnReparented(gameObject);
  // Setting the object's own flag again makes the World reconsider its state under the new parent:
  // it is deactivated under an inactive one and can wake when moved out.
  gameObject.GetWorld().SetActive(gameObject, gameObject.ActiveSelf());
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[index];
}

// Takes the first child not being destroyed that matches each part and never goes back: with two
// children named Arm, "Arm/Hand" searches only the first. An empty path gives nullptr, and "Arm/"
// gives Arm.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : at->children_)
      if (child->gameObject.name == part && !child->gameObject.IsDestroying()) {
        next = child;
        break;
      }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return at == this ? nullptr : const_cast<Transform*>(at);
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

const Transform* Transform::Root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetAsLastSibling() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  siblings.push_back(this);
}

}  // namespace engine
