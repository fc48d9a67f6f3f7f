// Designer event lists: callbacks set in the content, plus listeners added from code.
//
// In content an event is an array of {"target": {"ref": "id"}, "call": "Operation", "arg": v}.
// The call names an operation of the target component, or of the first component of the
// target object that has it ("Type.Operation" picks the component), or the object's own
// "SetActive". A ValueEvent passes its value to calls that take an argument and give none.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/TypeRegistry.h"
#include "engine/scene/Ref.h"

namespace engine {

struct PersistentCall {
  Ref<GameObject> object;
  Ref<Component> component;  // empty for the object's own SetActive
  const OperationInfo* op = nullptr;
  OpArg arg;
  bool hasArg = false;
  std::string call;  // as written, for --dump
  // Runs the call; `dynamic` is the event's own value, used when the call gives no argument.
  void Run(const OpArg& dynamic) const;
};

class Event {
 public:
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  // Removes the listeners added from code; the content's calls stay.
  void RemoveAllListeners() { listeners_.clear(); }
  // Runs the content's calls in order, then the code listeners. Destroyed targets are skipped.
  void Invoke() const;
  int PersistentCount() const { return static_cast<int>(calls.size()); }
  bool Empty() const { return calls.empty() && listeners_.empty(); }

  std::vector<PersistentCall> calls;

 private:
  std::vector<std::function<void()>> listeners_;
};

template <class A>
class ValueEvent {
 public:
  void AddListener(std::function<void(A)> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  void Invoke(A value) const {
    OpArg dynamic{value};
    auto calls = this->calls;
    for (const auto& call : calls) call.Run(dynamic);
    auto listeners = listeners_;
    for (const auto& l : listeners) l(value);
  }
  int PersistentCount() const { return static_cast<int>(calls.size()); }

  std::vector<PersistentCall> calls;

 private:
  std::vector<std::function<void(A)>> listeners_;
};

namespace detail {
// Reads an event list; `dynamicKind` is the kind a ValueEvent can supply (None for Event).
void ReadEventCalls(const nlohmann::json& j, std::vector<PersistentCall>& calls, ArgKind dynamicKind,
                    LoadContext& ctx);
nlohmann::json WriteEventCalls(const std::vector<PersistentCall>& calls);
}  // namespace detail

}  // namespace engine
