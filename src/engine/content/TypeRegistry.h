// The type registry: every component type the content may name, with its fields (by their exact
// data-model names) and its callable operations (zero or one argument).
//
// Registering a type, one line a field or operation:
//
//   void Door_Script::Register(engine::TypeBuilder<Door_Script>& t) {
//     t.Field("isLocked", &Door_Script::isLocked)
//      .Op("OpenTheDoor", &Door_Script::OpenTheDoor);
//   }
//   engine::TypeRegistry::Global().Add<Door_Script>("Door_Script");   // calls Register if present
//
// Field readers live in FieldCodec.h; include it in the .cpp that registers fields.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/GameObject.h"

namespace engine {

class LoadContext;
class ValidationReport;

// An operation's argument, already converted to the operation's type.
using OpArg = std::variant<std::monostate, bool, int, float, std::string>;
enum class ArgKind { None, Bool, Int, Float, String };
const char* ArgKindName(ArgKind kind);

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const OpArg&)> call;
};

struct FieldInfo {
  std::string name;
  std::function<std::string()> typeName;
  // Reads the value from JSON; reports problems through the context (with the JSON path).
  std::function<void(Component&, const nlohmann::json&, LoadContext&)> read;
  std::function<nlohmann::json(const Component&)> write;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<Component*(GameObject&)> add;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  std::vector<std::function<void(const Component&, ValidationReport&)>> validators;

  const FieldInfo* FindField(std::string_view field) const;
  const OperationInfo* FindOperation(std::string_view operation) const;
};

template <class T>
class TypeBuilder;

class TypeRegistry {
 public:
  // The process-wide registry.
  static TypeRegistry& Global();

  // Registers T under `name` (again: returns the existing entry) and calls T::Register(builder)
  // when T declares it.
  template <class T>
  TypeInfo& Add(std::string name);

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(const std::type_info& type) const;
  std::vector<const TypeInfo*> All() const;
  // The closest registered name, for "did you mean" hints ("" when nothing is close).
  std::string Suggest(std::string_view name) const;
  // Every type with its fields (name to type) and operations (name to argument type).
  nlohmann::json Describe() const;

  // Names of enumerations, for field codecs: value to name.
  void AddEnumNames(const std::type_info& type, std::string enumName,
                    std::vector<std::pair<int, std::string>> values);
  struct EnumNames {
    std::string name;
    std::vector<std::pair<int, std::string>> values;
  };
  const EnumNames* FindEnum(const std::type_info& type) const;

 private:
  TypeInfo& Insert(std::string name, std::type_index type, bool& isNew);
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
  std::map<std::type_index, EnumNames> enums_;
};

// Closest string among candidates by edit distance ("" when none is within a third of its length).
std::string ClosestName(std::string_view name, const std::vector<std::string>& candidates);

namespace detail {
template <class T>
concept HasRegister = requires(TypeBuilder<T>& b) { T::Register(b); };
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class V>
  TypeBuilder& Field(const char* name, V T::*member);

  TypeBuilder& Op(const char* name, void (T::*fn)()) {
    AddOp(name, ArgKind::None, [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); });
    return *this;
  }
  TypeBuilder& Op(const char* name, void (T::*fn)(bool)) {
    AddOp(name, ArgKind::Bool, [fn](Component& c, const OpArg& a) {
      (static_cast<T&>(c).*fn)(std::holds_alternative<bool>(a) ? std::get<bool>(a) : false);
    });
    return *this;
  }
  TypeBuilder& Op(const char* name, void (T::*fn)(int)) {
    AddOp(name, ArgKind::Int, [fn](Component& c, const OpArg& a) {
      (static_cast<T&>(c).*fn)(std::holds_alternative<int>(a) ? std::get<int>(a) : 0);
    });
    return *this;
  }
  TypeBuilder& Op(const char* name, void (T::*fn)(float)) {
    AddOp(name, ArgKind::Float, [fn](Component& c, const OpArg& a) {
      (static_cast<T&>(c).*fn)(std::holds_alternative<float>(a) ? std::get<float>(a) : 0.0f);
    });
    return *this;
  }
  TypeBuilder& Op(const char* name, void (T::*fn)(const std::string&)) {
    AddOp(name, ArgKind::String, [fn](Component& c, const OpArg& a) {
      static const std::string empty;
      (static_cast<T&>(c).*fn)(std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : empty);
    });
    return *this;
  }
  TypeBuilder& Op(const char* name, void (T::*fn)(std::string)) {
    AddOp(name, ArgKind::String, [fn](Component& c, const OpArg& a) {
      (static_cast<T&>(c).*fn)(std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : "");
    });
    return *this;
  }
  // Any callable taking (T&) or (T&, A) for A in bool, int, float, std::string.
  template <class Fn>
  TypeBuilder& OpFn(const char* name, ArgKind kind, Fn fn) {
    AddOp(name, kind, [fn](Component& c, const OpArg& a) { fn(static_cast<T&>(c), a); });
    return *this;
  }
  // Inherits the fields and operations registered for base type B (register B first).
  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    if (const TypeInfo* base = TypeRegistry::Global().Find(typeid(B))) {
      for (const auto& f : base->fields) info_.fields.push_back(f);
      for (const auto& o : base->operations) info_.operations.push_back(o);
      for (const auto& v : base->validators) info_.validators.push_back(v);
    }
    return *this;
  }
  // A content check run after a scene or template is built (before anything starts).
  TypeBuilder& Validate(std::function<void(const T&, ValidationReport&)> check) {
    info_.validators.push_back(
        [check](const Component& c, ValidationReport& r) { check(static_cast<const T&>(c), r); });
    return *this;
  }

  TypeInfo& Info() { return info_; }

 private:
  void AddOp(const char* name, ArgKind kind, std::function<void(Component&, const OpArg&)> call) {
    for (auto& op : info_.operations)
      if (op.name == name) {
        op.arg = kind;
        op.call = std::move(call);
        return;
      }
    info_.operations.push_back({name, kind, std::move(call)});
  }
  TypeInfo& info_;
};

template <class T>
TypeInfo& TypeRegistry::Add(std::string name) {
  bool isNew = false;
  TypeInfo& info = Insert(std::move(name), std::type_index(typeid(T)), isNew);
  if (!isNew) return info;
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    info.add = [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
  if constexpr (detail::HasRegister<T>) {
    TypeBuilder<T> builder(info);
    T::Register(builder);
  }
  return info;
}

}  // namespace engine
