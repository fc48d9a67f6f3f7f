// Field codecs: how a field's C++ type is read from and written to JSON.
//
// Supported: bool, int, float, double, std::string, enums registered with RegisterEnum, Vector2,
// Vector3, Quaternion (Euler degrees), Color ([r,g,b(,a)] or "#RRGGBB(AA)"), Ref<GameObject>,
// Ref<Transform>, Ref<AnyComponent> ({"ref": "id"} or null), Template ({"template": "Name"}),
// Event and ValueEvent<T> (designer event lists), and std::vector of any of these.
// Other modules add their own by specialising FieldCodec<V>.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Math.h"
#include "engine/content/Event.h"
#include "engine/content/LoadContext.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {

// Declared without a body, so a field whose type has no specialisation fails to compile instead of
// being skipped at run time. A specialisation supplies static TypeName, Read and Write, which
// TypeBuilder::Field at the end wraps into a FieldInfo. Enable lets a specialisation be chosen by
// a condition, as the enum one does with enable_if.
template <class V, class Enable = void>
struct FieldCodec;

// The JSON kind of a value, for messages ("number", "string", ...).
std::string JsonKind(const nlohmann::json& j);

// Why `name` cannot name a file inside its assets subfolder, or "" when it can. Content names
// files relative to their folder ("HouseDoor", "icons/key.png"), never absolute or through "..".
// The reason reads after the quoted name: "\"../x\" leaves the assets folder ...".
std::string AssetNameProblem(std::string_view name);

template <>
struct FieldCodec<bool> {
  static std::string TypeName() { return "bool"; }
  static void Read(const nlohmann::json& j, bool& v, LoadContext& ctx) {
    // No conversion from 0, 1 or "true": any other kind is reported and v keeps the value it had,
    // so a component's default survives a bad entry.
    if (j.is_boolean())
      v = j.get<bool>();
    else
      ctx.Error("expected bool (true or false), got " + JsonKind(j));
  }
  static nlohmann::json Write(const bool& v) { return v; }
};

namespace detail {
// Reads a whole number (an integer, or a number with no fraction) in [min, max]; otherwise reports
// why, naming `type`, and returns false.
bool ReadInteger(const nlohmann::json& j, long long min, long long max, const char* type, long long& out,
                 LoadContext& ctx);
// Why the number `j` cannot be a float (not finite, or beyond float range), or "".
std::string FloatProblem(const nlohmann::json& j);
}  // namespace detail

template <>
struct FieldCodec<int> {
  static std::string TypeName() { return "int"; }
  static void Read(const nlohmann::json& j, int& v, LoadContext& ctx) {
    long long n = 0;
    // The range check runs on a long long before the cast, so 3000000000 is reported rather than
    // wrapped into a negative int. On failure v is left alone.
    if (detail::ReadInteger(j, INT32_MIN, INT32_MAX, "int", n, ctx)) v = static_cast<int>(n);
  }
  static nlohmann::json Write(const int& v) { return v; }
};

// Unsigned 64-bit values: mostly run-time handles (a sequence's SequenceHandle) shown by --dump.
template <>
struct FieldCodec<std::uint64_t> {
  static std::string TypeName() { return "uint64"; }
  static void Read(const nlohmann::json& j, std::uint64_t& v, LoadContext& ctx) {
    // A positive number may be stored as signed when the JSON was built in code, hence the second
    // test. A number written with a fraction part, such as 3.0, is refused here, while int takes
    // it.
    if (j.is_number_unsigned() || (j.is_number_integer() && j.get<long long>() >= 0))
      v = j.get<std::uint64_t>();
    else
      ctx.Error("expected a non-negative integer, got " + JsonKind(j));
  }
  static nlohmann::json Write(const std::uint64_t& v) { return v; }
};

template <>
struct FieldCodec<float> {
  static std::string TypeName() { return "float"; }
  static void Read(const nlohmann::json& j, float& v, LoadContext& ctx) {
    if (!j.is_number()) return ctx.Error("expected float, got " + JsonKind(j));
    // Checked on the double before narrowing: 1e300 is a valid double, but casting it to float
    // would be undefined behaviour.
    if (std::string why = detail::FloatProblem(j); !why.empty()) return ctx.Error(why);
    v = static_cast<float>(j.get<double>());
  }
  static nlohmann::json Write(const float& v) {
    // JSON has no notation for NaN or infinity, so they are written as null. Read refuses null, so
    // such a value does not round-trip.
    if (!std::isfinite(v)) return nullptr;
    // The float is widened to a double, so 0.1f is stored as about 0.10000000149 and not as 0.1.
    return v;
  }
};

template <>
struct FieldCodec<double> {
  // Same name as the float codec, so messages and type listings do not tell the two apart.
  static std::string TypeName() { return "float"; }
  static void Read(const nlohmann::json& j, double& v, LoadContext& ctx) {
    if (!j.is_number()) return ctx.Error("expected float, got " + JsonKind(j));
    if (!std::isfinite(j.get<double>())) return ctx.Error("expected a finite number");
    v = j.get<double>();
  }
  static nlohmann::json Write(const double& v) {
    if (!std::isfinite(v)) return nullptr;
    return v;
  }
};

template <>
struct FieldCodec<std::string> {
  static std::string TypeName() { return "string"; }
  static void Read(const nlohmann::json& j, std::string& v, LoadContext& ctx) {
    if (j.is_string())
      v = j.get<std::string>();
    else
      ctx.Error("expected string, got " + JsonKind(j));
  }
  static nlohmann::json Write(const std::string& v) { return v; }
};

namespace detail {
bool ReadFloats(const nlohmann::json& j, float* out, int count, LoadContext& ctx, const char* what);
}

template <>
struct FieldCodec<Vector2> {
  static std::string TypeName() { return "Vector2"; }
  static void Read(const nlohmann::json& j, Vector2& v, LoadContext& ctx) {
    // Left uninitialised: the elements may be used only when ReadFloats returns true. Going
    // through this buffer also means a failed read never leaves v half changed.
    float f[2];
    if (detail::ReadFloats(j, f, 2, ctx, "Vector2 [x, y]")) v = {f[0], f[1]};
  }
  // A braced list of numbers becomes a JSON array. The library makes an object only when every
  // element is itself a pair starting with a string.
  static nlohmann::json Write(const Vector2& v) { return {v.x, v.y}; }
};

template <>
struct FieldCodec<Vector3> {
  static std::string TypeName() { return "Vector3"; }
  static void Read(const nlohmann::json& j, Vector3& v, LoadContext& ctx) {
    float f[3];
    if (detail::ReadFloats(j, f, 3, ctx, "Vector3 [x, y, z]")) v = {f[0], f[1], f[2]};
  }
  static nlohmann::json Write(const Vector3& v) { return {v.x, v.y, v.z}; }
};

template <>
struct FieldCodec<Quaternion> {
  static std::string TypeName() { return "Quaternion"; }
  static void Read(const nlohmann::json& j, Quaternion& v, LoadContext& ctx) {
    float f[3];
    if (detail::ReadFloats(j, f, 3, ctx, "rotation as Euler degrees [x, y, z]")) v = Euler(f[0], f[1], f[2]);
  }
  static nlohmann::json Write(const Quaternion& v) {
    // Several angle triples describe the same rotation, so the angles written here may differ from
    // those in the content that was read.
    Vector3 e = ToEuler(v);
    return {e.x, e.y, e.z};
  }
};

template <>
struct FieldCodec<Color> {
  static std::string TypeName() { return "Color"; }
  static void Read(const nlohmann::json& j, Color& v, LoadContext& ctx);
  // Writes four numbers even when the content used three or a hex string.
  static nlohmann::json Write(const Color& v) { return {v.r, v.g, v.b, v.a}; }
};

// Enumerations: registered with RegisterEnum<E>("Name", {{0, "A"}, {1, "B"}}); read from the
// value's name or its number.
template <class E>
void RegisterEnum(std::string name, std::vector<std::pair<int, std::string>> values) {
  // Keyed by the C++ type, and registering E again replaces its whole list. The codec looks the
  // list up on each call, so E must be registered before content that uses its names is read.
  TypeRegistry::Global().AddEnumNames(typeid(E), std::move(name), std::move(values));
}

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string TypeName() {
    const auto* names = TypeRegistry::Global().FindEnum(typeid(E));
    return names ? names->name : "enum";
  }
  static void Read(const nlohmann::json& j, E& v, LoadContext& ctx) {
    const auto* names = TypeRegistry::Global().FindEnum(typeid(E));
    // True for signed and unsigned integers, but not for 2.0, which falls through to the error at
    // the end.
    if (j.is_number_integer()) {
      // Compared as written: a value beyond int must not wrap onto a valid one.
      bool fitsInt = j.is_number_unsigned()
                         ? j.get<std::uint64_t>() <= INT32_MAX
                         : j.get<long long>() >= INT32_MIN && j.get<long long>() <= INT32_MAX;
      if (names) {
        // Without fitsInt, 18446744073709551615 would convert to -1 as a long long and match a
        // value registered as -1.
        for (const auto& [value, label] : names->values)
          if (fitsInt && value == j.get<long long>()) {
            v = static_cast<E>(value);
            return;
          }
        // A registered enum takes only its listed values: with 1 and 2 registered, 3 is refused
        // even if the code treats them as combinable bits.
        return ctx.Error(j.dump() + " is not a value of " + names->name);
      }
      using U = std::underlying_type_t<E>;
      long long n = 0;
      // With no names to check against, the limits are the overlap of the underlying type and int:
      // 0 to 255 for uint8_t, 0 to 2147483647 for uint64_t. cmp_greater compares by mathematical
      // value, so mixing signed and unsigned operands cannot turn the test around.
      if (detail::ReadInteger(j, std::max<long long>(std::numeric_limits<U>::min(), INT32_MIN),
                              std::cmp_greater(std::numeric_limits<U>::max(), INT32_MAX)
                                  ? INT32_MAX
                                  : static_cast<long long>(std::numeric_limits<U>::max()),
                              "enum", n, ctx))
        v = static_cast<E>(n);
      return;
    }
    // Names work only for a registered enum. A string for an unregistered one ends in the error
    // below, where TypeName gives "enum".
    if (j.is_string() && names) {
      std::string s = j.get<std::string>();
      std::vector<std::string> labels;
      for (const auto& [value, label] : names->values) {
        if (label == s) {
          v = static_cast<E>(value);
          return;
        }
        labels.push_back(label);
      }
      // The match above is exact, while ClosestName ignores ASCII case: "red" is refused when the
      // label is "Red", but the message suggests "Red".
      std::string hint = ClosestName(s, labels);
      return ctx.Error("\"" + s + "\" is not a value of " + names->name +
                       (hint.empty() ? "" : " (did you mean \"" + hint + "\"?)"));
    }
    ctx.Error("expected " + TypeName() + " (a value name or number), got " + JsonKind(j));
  }
  // The first label with the value wins: with {0, "A"} and {0, "B"}, content saying "B" is written
  // back as "A". A value without a label is written as its number.
  static nlohmann::json Write(const E& v) {
    const auto* names = TypeRegistry::Global().FindEnum(typeid(E));
    if (names)
      for (const auto& [value, label] : names->values)
        if (value == static_cast<int>(v)) return label;
    return static_cast<int>(v);
  }
};

namespace detail {
// Reads {"ref": "id"} (or null); the binding happens once every object exists.
bool ReadRefId(const nlohmann::json& j, std::string& id, LoadContext& ctx);
nlohmann::json WriteObjectRef(const GameObject* go);
std::string TypeNameOf(const std::type_info& type);
}  // namespace detail

template <class T>
struct FieldCodec<Ref<T>> {
  static std::string TypeName() {
    if constexpr (std::is_same_v<T, GameObject>)
      return "GameObject";
    else if constexpr (std::is_same_v<T, Transform>)
      return "Transform";
    else
      return detail::TypeNameOf(typeid(T));
  }
  static void Read(const nlohmann::json& j, Ref<T>& v, LoadContext& ctx) {
    std::string id;
    // Cleared first, so null and a failed read both leave an empty reference, unlike the number
    // codecs, which keep the old value.
    v = {};
    if (!detail::ReadRefId(j, id, ctx) || id.empty()) return;
    // The binder runs later and writes through v, so the field must stay at this address until
    // then. The id is captured by copy because the local string is gone by that time.
    ctx.DeferRef(id, [&v, id](GameObject& go, Component* component) -> std::string {
      if constexpr (std::is_same_v<T, GameObject>) {
        v = Ref<GameObject>(&go);
      } else if constexpr (std::is_same_v<T, Transform>) {
        v = Ref<Transform>(&go.transform);
      } else {
        // The component the id names is used if it is a T. Otherwise the search moves to its
        // object, so an id naming another component there still binds to the object's T.
        T* found = component ? dynamic_cast<T*>(component) : nullptr;
        if (!found) found = go.GetComponent<T>();
        if (!found) return "\"" + id + "\" has no " + TypeName() + " component";
        v = Ref<T>(found);
      }
      return "";
    });
  }
  static nlohmann::json Write(const Ref<T>& v) {
    if (!v) return nullptr;
    // Only the owning GameObject is passed on, so a component reference is written in terms of its
    // object, not of the component itself.
    if constexpr (std::is_same_v<T, GameObject>)
      return detail::WriteObjectRef(v.Get());
    else
      return detail::WriteObjectRef(&v->gameObject);
  }
};

template <class V>
struct FieldCodec<std::vector<V>> {
  static std::string TypeName() { return FieldCodec<V>::TypeName() + "[]"; }
  static void Read(const nlohmann::json& j, std::vector<V>& v, LoadContext& ctx) {
    // Returns before the clear below, so a value that is not an array leaves the old elements in
    // place.
    if (!j.is_array()) return ctx.Error("expected an array of " + FieldCodec<V>::TypeName() + ", got " + JsonKind(j));
    // Sized once before reading: deferred reference binders keep the element addresses.
    v.clear();
    v.resize(j.size());
    // An element that fails does not stop the loop, so later mistakes are reported too. For a
    // vector of int, [1, "x", 3] gives one error at index 1 and leaves 1, 0, 3, the 0 coming from
    // resize.
    for (std::size_t i = 0; i < j.size(); ++i) {
      // Adds "/i" to the path for the errors of this element; its destructor cuts the path back
      // before the next one.
      LoadContext::Segment seg(ctx, i);
      FieldCodec<V>::Read(j[i], v[i], ctx);
    }
  }
  static nlohmann::json Write(const std::vector<V>& v) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& item : v) out.push_back(FieldCodec<V>::Write(item));
    return out;
  }
};

template <>
struct FieldCodec<Event> {
  static std::string TypeName() { return "Event"; }
  static void Read(const nlohmann::json& j, Event& v, LoadContext& ctx) {
    // ArgKind::None marks an event that passes no value to its calls; ValueEvent below shares the
    // same reader with its own kind.
    detail::ReadEventCalls(j, v.calls, ArgKind::None, ctx);
  }
  static nlohmann::json Write(const Event& v) { return detail::WriteEventCalls(v.calls); }
};

namespace detail {
// Any type other than bool, int and float counts as String, so a new kind of argument needs its
// own branch here.
template <class A>
constexpr ArgKind ArgKindOf() {
  if constexpr (std::is_same_v<A, bool>)
    return ArgKind::Bool;
  else if constexpr (std::is_same_v<A, int>)
    return ArgKind::Int;
  else if constexpr (std::is_same_v<A, float>)
    return ArgKind::Float;
  else
    return ArgKind::String;
}
}  // namespace detail

template <class A>
struct FieldCodec<ValueEvent<A>> {
  static std::string TypeName() {
    // Gives "Event<float>" for ValueEvent<float>, using the same kind names as
    // TypeRegistry::Describe.
    return std::string("Event<") + ArgKindName(detail::ArgKindOf<A>()) + ">";
  }
  static void Read(const nlohmann::json& j, ValueEvent<A>& v, LoadContext& ctx) {
    detail::ReadEventCalls(j, v.calls, detail::ArgKindOf<A>(), ctx);
  }
  static nlohmann::json Write(const ValueEvent<A>& v) { return detail::WriteEventCalls(v.calls); }
};

template <>
struct FieldCodec<Template> {
  static std::string TypeName() { return "Template"; }
  static void Read(const nlohmann::json& j, Template& v, LoadContext& ctx);
  static nlohmann::json Write(const Template& v);
};

// Turns a member pointer into type-erased functions, so loading code can handle a field through
// Component without knowing T or V.
template <class T>
template <class V>
TypeBuilder<T>& TypeBuilder<T>::Field(const char* name, V T::*member) {
  FieldInfo field;
  field.name = name;
  // Kept as a function so the name is worked out when asked for: an enum registered after this
  // field still shows its proper name.
  field.typeName = [] { return FieldCodec<V>::TypeName(); };
  // The downcast is unchecked, so c must really be a T; passing another component type is
  // undefined behaviour.
  field.read = [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
    FieldCodec<V>::Read(j, static_cast<T&>(c).*member, ctx);
  };
  field.write = [member](const Component& c) -> nlohmann::json {
    return FieldCodec<V>::Write(static_cast<const T&>(c).*member);
  };
  // Naming a field again replaces the earlier entry in its old position, so names stay unique
  // within a type and the last call wins.
  for (auto& f : info_.fields)
    if (f.name == name) {
      f = std::move(field);
      return *this;
    }
  info_.fields.push_back(std::move(field));
  return *this;
}

}  // namespace engine
