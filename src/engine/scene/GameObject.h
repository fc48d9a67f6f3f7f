// GameObject: a named scene object with a tag, a layer, an active flag, a Transform and the
// components it owns.
//
// - Create objects through the World (World::CreateObject, Instantiate, scene loading).
// - SetActive(false) deactivates the object and its children: their components get OnDisable,
//   their sequences stop. activeInHierarchy follows the parents.
// - Destroy (World::Destroy / engine::Destroy) takes effect at the end of the frame.
// - A static object is expected to stay where it is, and its renderers, colliders and lights keep
//   their fields as they were built, so engine systems need not poll it every frame: physics
//   hears of its moves instead of checking its colliders. Scene content is static by the rule in
//   World::Commit; code marks the objects it builds with World::MarkStatic. Moving a static
//   object, switching it on or off or adding a behaviour to it is still seen (a behaviour ends
//   its being static); editing its colliders' sizes or trigger flags is not.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/base/Assert.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class World;

class GameObject final : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  // Content id from the scene file ("" when made in code); used by references and --dump.
  std::string id;
  Transform transform;

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool CompareTag(std::string_view other) const { return tag == other; }
  // Survives scene loads (a root object; a child is promoted to a root).
  bool IsPersistent() const { return persistent_; }
  // Never moves (see above).
  bool IsStatic() const { return static_; }
  // Slash-separated names from the root ("House/Door/Hinge").
  std::string Path() const;
  World& GetWorld() const { return world_; }

  // Adds a component of type T. On an active object its Awake and OnEnable run at once.
  template <class T>
  T* AddComponent();
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Every component, the Transform first.
  const std::vector<Component*>& Components() const { return componentView_; }

 private:
  friend class World;
  Component* Attach(std::unique_ptr<Component> component, std::uint8_t hooks, const TypeInfo* type,
                    ComponentTypeId typeId);
  World& world_;
  std::uint64_t order_ = 0;  // place among the live objects, for finders that answer in that order
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool persistent_ = false;
  bool live_ = false;  // false while content is still being built
  bool static_ = false;
  bool referenced_ = false;  // content refers to it: something may move or change it
  std::vector<std::unique_ptr<Component>> owned_;
  std::vector<Component*> componentView_;
};

namespace detail {
// Thread-local owner bound while a component is being constructed.
GameObject*& ConstructingOwner();

template <class T>
constexpr std::uint8_t HooksOf() {
  std::uint8_t hooks = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) hooks |= kHookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) hooks |= kHookFixedUpdate;
  return hooks;
}

const TypeInfo* FindTypeInfo(const std::type_info& type);
}  // namespace detail

template <class T>
T* GameObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  static_assert(!std::is_same_v<T, Transform>, "every object already has its Transform");
  GameObject*& slot = detail::ConstructingOwner();
  GameObject* previous = slot;
  slot = this;
  std::unique_ptr<T> made;
  try {
    made = std::make_unique<T>();
  } catch (...) {
    slot = previous;
    throw;
  }
  slot = previous;
  T* raw = made.get();
  Attach(std::move(made), detail::HooksOf<T>(), detail::FindTypeInfo(typeid(T)), ComponentTypeIdOf<T>());
  return raw;
}

template <class T>
T* GameObject::GetComponent() const {
  for (Component* c : componentView_)
    if (!c->IsDestroying() && IsA<T>(*c)) return static_cast<T*>(c);
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (Component* c : componentView_)
    if (!c->IsDestroying() && IsA<T>(*c)) out.push_back(static_cast<T*>(c));
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (Transform* child : transform.Children())
    if (T* found = child->gameObject.GetComponentInChildren<T>(includeInactive)) return found;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* own : GetComponents<T>()) out.push_back(own);
  for (Transform* child : transform.Children()) {
    auto more = child->gameObject.GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform; t; t = t->Parent())
    if (T* found = t->gameObject.GetComponent<T>()) return found;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject.GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject.GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject.GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject.GetComponentInParent<T>();
}

}  // namespace engine
