// Component: a piece of behaviour attached to a scene object.
//
// Rules of use:
// - Components are created only through GameObject::AddComponent<T>() or by content loading; the
//   owning object is bound during construction, so `gameObject` and `transform` are usable from
//   the constructor on. Fields get their defaults in-class.
// - Override any hook below. Only the per-frame hooks a type actually declares are called, so
//   a component without Update costs nothing per frame.
// - Frame order: input; Start of newly enabled components; fixed steps (FixedUpdate, physics,
//   trigger events); Update; due sequences and delayed calls; LateUpdate; tweens; animation;
//   end-of-frame destruction; scene change; rendering.
// - Timed sequences belong to the component's object: deactivating or destroying the object
//   drops them; disabling only the component does not.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Task;
struct ControllerColliderHit;
struct TypeInfo;

using SequenceHandle = std::uint64_t;

// A small number for each concrete component type, handed out the first time the type is used.
// The World keeps its components in one list per number, so finding every T walks only Ts.
using ComponentTypeId = std::uint32_t;

// Which per-frame hooks a component type declares.
enum HookFlags : std::uint8_t {
  kHookUpdate = 1,
  kHookLateUpdate = 2,
  kHookFixedUpdate = 4,
};

class Component : public Object {
 public:
  Component();
  ~Component() override;

  GameObject& gameObject;
  Transform& transform;

  bool IsEnabled() const { return enabled_; }
  // Calls OnEnable / OnDisable when the change is visible (the object is active).
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  const std::string& name() const;
  bool CompareTag(std::string_view tag) const;

  // ---- Lifecycle hooks -------------------------------------------------------------------
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnTriggerExit(Collider& other) { (void)other; }
  virtual void OnControllerColliderHit(const ControllerColliderHit& hit) { (void)hit; }
  virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }

  // ---- Finders (on this component's object) ---------------------------------------------
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // ---- Timed sequences -------------------------------------------------------------------
  // Runs the sequence at once up to its first wait. Returns a handle for StopSequence.
  SequenceHandle StartSequence(Task task);
  // Stops one sequence (no-op for a finished or unknown handle).
  void StopSequence(SequenceHandle handle);
  void StopAllSequences();

  // ---- Delayed calls by name (operations registered in the type registry) ---------------
  void Invoke(std::string_view operation, float delaySeconds);
  void InvokeRepeating(std::string_view operation, float delaySeconds, float repeatSeconds);
  // Cancels every pending call of that name on this component.
  void CancelInvoke(std::string_view operation);
  void CancelInvoke();
  bool IsInvoking(std::string_view operation) const;
  bool IsInvoking() const;

  // Whether an object carrying this component may still be static (GameObject.h): true for parts
  // that only show or shape their object (renderers, colliders, lights), never for behaviour.
  virtual bool StaticPart() const { return false; }

  // The concrete type's number (ComponentTypeIdOf<T>()).
  ComponentTypeId TypeId() const { return typeId_; }
  // The registered type of this component, or nullptr for an unregistered type.
  const TypeInfo* Type() const { return type_; }
  // The registered type name, or "Component".
  std::string TypeName() const;
  bool HasStarted() const { return started_; }

 protected:
  // For Transform only: it is built inside its object before the object is complete.
  Component(GameObject& owner, Transform& self);

 private:
  friend class World;
  friend class GameObject;
  friend class Scheduler;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool queuedForStart_ = false;
  std::uint8_t hooks_ = 0;
  bool objectActive_ = false;  // the object's activeInHierarchy, kept here for the per-frame loops
  ComponentTypeId typeId_ = 0;
  std::uint64_t serial_ = 0;  // made-in order, for finders that answer in creation order
  const TypeInfo* type_ = nullptr;
  std::vector<SequenceHandle> sequences_;
};

namespace detail {
ComponentTypeId NewComponentTypeId();
std::uint64_t NextComponentSerial();
}  // namespace detail

template <class T>
ComponentTypeId ComponentTypeIdOf() {
  static const ComponentTypeId id = detail::NewComponentTypeId();
  return id;
}

namespace detail {
// Whether components of the concrete type `concrete` are also of the type numbered `wanted`:
// worked out once per pair of types with `probe` on one such component, then remembered.
bool IsA(ComponentTypeId concrete, ComponentTypeId wanted, const Component& sample,
         bool (*probe)(const Component&));
}  // namespace detail

// Whether `c` is a T (T itself or a type derived from it), without a dynamic_cast after the first
// time a pair of types meets.
template <class T>
bool IsA(const Component& c) {
  static_assert(std::is_base_of_v<Component, T>, "components are only ever Component types");
  if constexpr (std::is_same_v<T, Component>) {
    return true;
  } else {
    const ComponentTypeId wanted = ComponentTypeIdOf<T>();
    if (c.TypeId() == wanted) return true;
    if constexpr (std::is_final_v<T>) {
      return false;
    } else {
      return detail::IsA(c.TypeId(), wanted, c,
                         [](const Component& x) { return dynamic_cast<const T*>(&x) != nullptr; });
    }
  }
}

}  // namespace engine

// The finder templates are defined in GameObject.h, which every user of components includes.
