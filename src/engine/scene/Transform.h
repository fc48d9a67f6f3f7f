// Transform: an object's placement and its place in the hierarchy.
//
// Local values are stored; world values are derived through the parents and kept until this
// transform or a parent changes, so reading them again costs nothing. Parents own their children:
// destroying a parent destroys the children, deactivating it deactivates them.
// Engine systems that follow objects (physics) watch transforms through
// the World (World::WatchMoves) and hear which moved instead of polling them all.
#pragma once

#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Transform final : public Component {
 public:
  explicit Transform(GameObject& owner);

  Vector3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    Touch();
  }
  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q);
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) {
    localScale_ = s;
    Touch();
  }
  Vector3 LocalEulerAngles() const { return ToEuler(localRotation_); }
  void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Euler(degrees)); }

  Vector3 Position() const;
  void SetPosition(const Vector3& world);
  Quaternion Rotation() const;
  void SetRotation(const Quaternion& world);
  Vector3 EulerAngles() const { return ToEuler(Rotation()); }
  void SetEulerAngles(const Vector3& degrees) { SetRotation(Euler(degrees)); }
  // Product of the scales up the hierarchy (ignores skew, as engines do).
  Vector3 LossyScale() const;
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

  Vector3 Forward() const { return Rotation() * kForward; }
  Vector3 Right() const { return Rotation() * kRight; }
  Vector3 Up() const { return Rotation() * kUp; }

  Matrix4 LocalToWorld() const;
  Matrix4 WorldToLocal() const;
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }
  Vector3 InverseTransformDirection(const Vector3& world) const;

  // Rotates by Euler angles, in local space (selfSpace) or world space.
  void Rotate(const Vector3& degrees, bool selfSpace = true);
  void Translate(const Vector3& delta, bool selfSpace = true);
  void LookAt(const Vector3& worldTarget, const Vector3& up = kUp);

  Transform* Parent() const { return parent_; }
  // Re-parents; with worldPositionStays the world placement is kept, otherwise the local values
  // are kept and the world placement changes. nullptr makes a root.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return children_; }
  // Finds a descendant by a path of names ("Arm/Hand"); nullptr if there is none.
  Transform* Find(std::string_view path) const;
  Transform* Root();
  const Transform* Root() const;
  bool IsChildOf(const Transform& ancestor) const;
  int GetSiblingIndex() const;
  void SetAsLastSibling();

  // Bumped whenever this transform or an ancestor changes; engine systems use it to sync.
  unsigned long long Version() const;

 private:
  friend class World;
  void Touch();
  // Brings the world values up to date (parents first).
  void Resolve() const;
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  unsigned long long ownVersion_ = 0;
  // The world values, valid while not dirty (a dirty transform's children are dirty too).
  mutable Matrix4 world_{1};
  mutable Matrix4 worldInverse_{1};
  mutable Quaternion worldRotation_{1, 0, 0, 0};
  mutable Vector3 lossyScale_{1, 1, 1};
  mutable bool dirty_ = true;
  mutable bool inverseDirty_ = true;
  std::uint8_t watchers_ = 0;  // World::MoveWatch channels told of moves
  std::uint8_t queued_ = 0;    // channels it already waits in
};

}  // namespace engine
