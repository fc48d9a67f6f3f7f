/*
 * Builds a scene object around its Transform and takes ownership of components added later. Owned
 * components sit in one list, while a second list of plain pointers also includes the Transform
 * and serves the finders.
 */
#include "engine/scene/GameObject.h"

#include "engine/content/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine {

namespace detail {
const TypeInfo* FindTypeInfo(const std::type_info& type) {
  return TypeRegistry::Global().Find(type);
}
}  // namespace detail

// The Transform is a member and never passes through Attach, so its type number and serial are set
// here.
GameObject::GameObject(World& world, std::string objectName)
    : name(std::move(objectName)), transform(*this), world_(world) {
  transform.typeId_ = ComponentTypeIdOf<Transform>();
  transform.serial_ = detail::NextComponentSerial();
  componentView_.push_back(&transform);
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  world_.SetActive(*this, active);
}

std::string GameObject::Path() const {
  std::string path = name;
  for (const Transform* t = transform.Parent(); t; t = t->Parent()) path = t->gameObject.name + "/" + path;
  return path;
}

// Every field and both lists are filled before the World is told, since hooks may then run and
// look the component up.
Component* GameObject::Attach(std::unique_ptr<Component> component, std::uint8_t hooks, const TypeInfo* type,
                              ComponentTypeId typeId) {
  Component* raw = component.get();
  raw->hooks_ = hooks;
  raw->type_ = type;
  raw->typeId_ = typeId;
  raw->objectActive_ = activeInHierarchy_;
  raw->serial_ = detail::NextComponentSerial();
  owned_.push_back(std::move(component));
  componentView_.push_back(raw);
  world_.OnComponentAttached(*raw);
  return raw;
}

}  // namespace engine
