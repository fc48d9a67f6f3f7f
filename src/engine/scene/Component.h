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
  const TypeInfo* type_ = nullptr;
  std::vector<SequenceHandle> sequences_;
};

}  // namespace engine

// The finder templates are defined in GameObject.h, which every user of components includes.
