/*
 * Ties a component to its object and passes its requests on. The constructor takes the owner from
 * a per-thread slot that GameObject::AddComponent sets around construction; after that, enabling
 * goes to the World, and sequences and delayed calls go to the World's scheduler with this
 * component as their owner. The detail functions hand out type and serial numbers and remember
 * which types derive from which.
 */
#include "engine/scene/Component.h"

#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Scheduler.h"

namespace engine {

namespace detail {
// Returned by reference so AddComponent can set the slot and put the previous owner back, which
// lets a component's constructor add further components.
GameObject*& ConstructingOwner() {
  thread_local GameObject* owner = nullptr;
  return owner;
}

std::uint64_t NextComponentSerial() {
  static std::uint64_t next = 0;
  return ++next;
}

// Numbers start at 1, so 0, the default of typeId_, never names a type.
ComponentTypeId NewComponentTypeId() {
  static ComponentTypeId next = 0;
  return ++next;
}

// For wanted 3 and concrete 7, the first call grows the table to at least 4 rows and row 3 to at
// least 8 cells, probes the sample and stores 1 or 2; later calls only read the cell.
bool IsA(ComponentTypeId concrete, ComponentTypeId wanted, const Component& sample,
         bool (*probe)(const Component&)) {
  // [wanted][concrete]: 0 not worked out yet, 1 no, 2 yes. Types never change, so neither does
  // an answer.
  static std::vector<std::vector<std::uint8_t>> known;
  if (known.size() <= wanted) known.resize(wanted + 1);
  auto& row = known[wanted];
  if (row.size() <= concrete) row.resize(concrete + 1, 0);
  std::uint8_t& answer = row[concrete];
  if (answer == 0) answer = probe(sample) ? 2 : 1;
  return answer == 2;
}
}  // namespace detail

static GameObject& BoundOwner() {
  GameObject* owner = detail::ConstructingOwner();
  ENGINE_ASSERT(owner, "components are made with GameObject::AddComponent<T>(), not constructed directly");
  return *owner;
}

// gameObject is declared before transform and so is bound first; the second initialiser reads it.
Component::Component() : gameObject(BoundOwner()), transform(gameObject.transform) {}

Component::Component(GameObject& owner, Transform& self) : gameObject(owner), transform(self) {}

Component::~Component() = default;

void Component::SetEnabled(bool enabled) { gameObject.GetWorld().SetEnabled(*this, enabled); }

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !IsDestroying() && gameObject.ActiveInHierarchy();
}

const std::string& Component::name() const {
  return gameObject.name;
}

bool Component::CompareTag(std::string_view tag) const { return gameObject.tag == tag; }

std::string Component::TypeName() const { return type_ ? type_->name : "Component"; }

SequenceHandle Component::StartSequence(Task task) {
  return gameObject.GetWorld().GetScheduler().Start(*this, std::move(task));
}
void Component::StopSequence(SequenceHandle handle) {
  gameObject.GetWorld().GetScheduler().Stop(handle);
}
void Component::StopAllSequences() { gameObject.GetWorld().GetScheduler().StopAll(*this); }

// The -1 sits where InvokeRepeating passes its interval and marks a call that does not repeat.
void Component::Invoke(std::string_view operation, float delaySeconds) {
  gameObject.GetWorld().GetScheduler().Invoke(*this, operation, delaySeconds, -1);
}
// A negative interval is raised to 0, so -0.5 is not mistaken for the single-call mark.
void Component::InvokeRepeating(std::string_view operation, float delaySeconds, float repeatSeconds) {
  gameObject.GetWorld().GetScheduler().Invoke(*this, operation, delaySeconds,
                                              repeatSeconds < 0 ? 0 : repeatSeconds);
}
void Component::CancelInvoke(std::string_view operation) {
  gameObject.GetWorld().GetScheduler().CancelInvoke(*this, operation);
}
void Component::CancelInvoke() { gameObject.GetWorld().GetScheduler().CancelInvokes(*this); }
bool Component::IsInvoking(std::string_view operation) const {
  return gameObject.GetWorld().GetScheduler().IsInvoking(*this, operation);
}
bool Component::IsInvoking() const { return gameObject.GetWorld().GetScheduler().IsInvoking(*this); }

}  // namespace engine
