/*
 * Binds designer event lists to live objects and runs them. ReadEventCalls turns each JSON item
 * into a PersistentCall slot, but only its text is filled in at once; the object, component and
 * operation are set later by a callback handed to LoadContext::DeferRef. PersistentCall::Run
 * relies on what that callback stored, so the argument rules checked while binding and the
 * conversions done while running have to agree. WriteEventCalls turns bound calls back into JSON.
 */
#include "engine/content/Event.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/content/FieldCodec.h"

namespace engine {

namespace {

// Converts a designer-set argument. False when it is of another kind, or (with `why` set) when it
// does not fit the operation's type.
bool ConvertArg(const nlohmann::json& j, ArgKind kind, OpArg& out, std::string& why) {
  switch (kind) {
    case ArgKind::None: return false;
    case ArgKind::Bool:
      if (!j.is_boolean()) return false;
      out = j.get<bool>();
      return true;
    // Only a JSON integer will do here: 2.0 is refused as another kind with `why` left empty,
    // while 3000000000 is refused with the range message.
    case ArgKind::Int:
      if (!j.is_number_integer()) return false;
      if (j.is_number_unsigned() ? j.get<std::uint64_t>() > INT32_MAX
                                 : j.get<long long>() < INT32_MIN || j.get<long long>() > INT32_MAX) {
        why = "integer " + j.dump() + " is beyond the range of int (-2147483648 to 2147483647)";
        return false;
      }
      out = static_cast<int>(j.get<long long>());
      return true;
    case ArgKind::Float:
      if (!j.is_number()) return false;
      // Tested while still a double, because narrowing a value such as 1e39 to float would be out
      // of range.
      why = detail::FloatProblem(j);
      if (!why.empty()) return false;
      out = static_cast<float>(j.get<double>());
      return true;
    case ArgKind::String:
      if (!j.is_string()) return false;
      out = j.get<std::string>();
      return true;
  }
  return false;
}

// Fits an event's own value to the operation's kind. Only int and float convert into each other; a
// pair with no conversion yields an empty OpArg, which the check at binding time keeps from being
// reached.
OpArg ConvertDynamic(const OpArg& value, ArgKind kind) {
  switch (kind) {
    case ArgKind::Bool:
      if (auto* b = std::get_if<bool>(&value)) return *b;
      break;
    // The bounds are the floats of largest magnitude strictly inside the int range, so the cast is
    // defined: 3e9f becomes 2147483520. Fractions are cut toward zero (2.9 gives 2), and NaN or an
    // infinity gives 0.
    case ArgKind::Int:
      if (auto* i = std::get_if<int>(&value)) return *i;
      // A value from a slider or another control: out-of-range floats saturate instead of wrapping.
      if (auto* f = std::get_if<float>(&value))
        return std::isfinite(*f) ? static_cast<int>(std::clamp(*f, -2147483520.0f, 2147483520.0f)) : 0;
      break;
    case ArgKind::Float:
      if (auto* f = std::get_if<float>(&value)) return *f;
      if (auto* i = std::get_if<int>(&value)) return static_cast<float>(*i);
      break;
    case ArgKind::String:
      if (auto* s = std::get_if<std::string>(&value)) return *s;
      break;
    case ArgKind::None: break;
  }
  return {};
}

}  // namespace

void PersistentCall::Run(const OpArg& dynamic) const {
  GameObject* go = object.Get();
  if (!go || go->IsDestroying()) return;
  // A null `op` stands for SetActive. The binder stores only a bool as its argument, which
  // std::get<bool> depends on, since it throws for another alternative.
  if (!op) {
    // The object's own SetActive.
    bool value = hasArg ? std::get<bool>(arg) : (std::holds_alternative<bool>(dynamic) && std::get<bool>(dynamic));
    go->SetActive(value);
    return;
  }
  Component* c = component.Get();
  if (!c || c->IsDestroying()) return;
  op->call(*c, hasArg ? arg : ConvertDynamic(dynamic, op->arg));
}

void Event::Invoke() const {
  // Iterates over copies, so a callback may change either list without invalidating the loop. The
  // listeners are copied after the calls have run: one added by a call still runs this time, one
  // added by a listener waits for the next Invoke.
  auto copy = calls;
  for (const auto& call : copy) call.Run(OpArg{});
  auto listeners = listeners_;
  for (const auto& l : listeners) l();
}

namespace detail {

void ReadEventCalls(const nlohmann::json& j, std::vector<PersistentCall>& calls, ArgKind dynamicKind,
                    LoadContext& ctx) {
  calls.clear();
  if (j.is_null()) return;
  if (!j.is_array()) return ctx.Error("expected an event list [{\"target\": {\"ref\": id}, \"call\": name}], got " + JsonKind(j));
  // Sized once, before the loop, because each deferred callback keeps a pointer to its slot. The
  // vector must not be resized, moved from element by element or destroyed until the references
  // are resolved. A malformed item keeps its unbound slot.
  calls.resize(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    LoadContext::Segment seg(ctx, i);
    const nlohmann::json& item = j[i];
    if (!item.is_object() || !item.contains("target") || !item.contains("call") || !item["call"].is_string()) {
      ctx.Error("expected {\"target\": {\"ref\": \"id\"}, \"call\": \"Operation\", \"arg\": value}");
      continue;
    }
    for (auto it = item.begin(); it != item.end(); ++it)
      if (it.key() != "target" && it.key() != "call" && it.key() != "arg") {
        LoadContext::Segment bad(ctx, it.key());
        ctx.Error("unknown key \"" + it.key() + "\" in an event call");
      }
    std::string id;
    {
      LoadContext::Segment target(ctx, "target");
      // A null target also returns true but leaves `id` empty, so it is reported by the check
      // below.
      if (!ReadRefId(item["target"], id, ctx)) continue;
      if (id.empty()) {
        ctx.Error("an event call needs a target");
        continue;
      }
    }
    PersistentCall* call = &calls[i];
    call->call = item["call"].get<std::string>();
    bool hasArg = item.contains("arg");
    // Kept as raw JSON because the kind to convert to is known only once the operation has been
    // found.
    nlohmann::json arg = hasArg ? item["arg"] : nlohmann::json();
    LoadContext::Segment callSeg(ctx, "call");
    // Captures by value, since the loop's locals are gone when this runs; only the slot is reached
    // by pointer. The returned string is the error message, and an empty one means the call is
    // bound.
    ctx.DeferRef(id, [call, hasArg, arg, dynamicKind, id](GameObject& go, Component* component) -> std::string {
      call->object = Ref<GameObject>(&go);
      std::string name = call->call;
      std::string type;
      // Splits at the first dot: "Door.Open" gives type "Door" and name "Open". Without a dot
      // `type` stays empty and a component of any type may match.
      if (auto dot = name.find('.'); dot != std::string::npos) {
        type = name.substr(0, dot);
        name = name.substr(dot + 1);
      }
      const OperationInfo* op = nullptr;
      Component* target = nullptr;
      auto tryComponent = [&](Component* c) {
        if (!c->Type() || (!type.empty() && c->Type()->name != type)) return false;
        if (const OperationInfo* found = c->Type()->FindOperation(name)) {
          op = found;
          target = c;
          return true;
        }
        return false;
      };
      // An id that names a component restricts the search to it. Otherwise the first component in
      // the object's order that has the operation wins.
      if (component) {
        tryComponent(component);
      } else {
        for (Component* c : go.Components())
          if (tryComponent(c)) break;
      }
      if (!op) {
        // Reached only after the components were searched, so a component operation called
        // "SetActive" takes precedence over the object's own.
        if (type.empty() && name == "SetActive" && !component) {
          call->op = nullptr;
          call->hasArg = hasArg;
          if (hasArg) {
            if (!arg.is_boolean()) return "SetActive takes a bool argument";
            call->arg = arg.get<bool>();
          } else if (dynamicKind != ArgKind::Bool) {
            return "SetActive needs \"arg\": true or false";
          }
          return "";
        }
        return "\"" + id + "\" has no operation \"" + call->call + "\"";
      }
      call->op = op;
      call->component = Ref<Component>(target);
      // Set to true only after the conversion succeeds, so a refused argument is never marked as
      // present.
      call->hasArg = false;
      if (op->arg == ArgKind::None) {
        if (hasArg) return "operation \"" + call->call + "\" takes no argument";
        return "";
      }
      if (hasArg) {
        if (std::string why; !ConvertArg(arg, op->arg, call->arg, why))
          return std::string("operation \"") + call->call + "\" takes a " + ArgKindName(op->arg) + " argument" +
                 (why.empty() ? "" : ": " + why);
        call->hasArg = true;
        return "";
      }
      // Mirrors ConvertDynamic: equal kinds pass, and int and float may stand in for each other. A
      // plain Event supplies None, so an operation that takes an argument must then be given
      // "arg".
      bool compatible = dynamicKind == op->arg ||
                        ((dynamicKind == ArgKind::Int || dynamicKind == ArgKind::Float) &&
                         (op->arg == ArgKind::Int || op->arg == ArgKind::Float));
      if (!compatible)
        return std::string("operation \"") + call->call + "\" needs \"arg\" (a " + ArgKindName(op->arg) + ")";
      return "";
    });
  }
}

nlohmann::json WriteEventCalls(const std::vector<PersistentCall>& calls) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& c : calls) {
    // The list of string-keyed pairs makes nlohmann build an object, not an array. The target is
    // written as the object's path, even if the call was bound through a component id.
    nlohmann::json item = {{"target", WriteObjectRef(c.object.Get())}, {"call", c.call}};
    if (c.hasArg)
      std::visit(
          [&](const auto& v) {
            // The empty alternative has no JSON value, so that branch is compiled out and "arg" is
            // omitted.
            if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) item["arg"] = v;
          },
          c.arg);
    out.push_back(item);
  }
  return out;
}

}  // namespace detail

}  // namespace engine
