// Registration helpers for fields that the plain TypeBuilder::Field cannot express:
//
// - StaticField: a process-wide value shown with its class (in --dump and --list-types). It is
//   state the game keeps at run time, so a scene may not set it; the loader says so.
// - SecretField: a text setting that must not be shown in the clear (an SDK key, an ad unit
//   identifier). Scenes set it as usual; --dump shows it masked.
#pragma once

#include <cstdint>
#include <string>

#include "engine/content/FieldCodec.h"
#include "engine/services/Services.h"

namespace Varkhold {

template <class V>
struct StaticCodec {
  static std::string TypeName() { return engine::FieldCodec<V>::TypeName(); }
  static nlohmann::json Write(const V& v) { return engine::FieldCodec<V>::Write(v); }
};
template <>
struct StaticCodec<std::int64_t> {
  static std::string TypeName() { return "int64"; }
  static nlohmann::json Write(const std::int64_t& v) { return v; }
};

template <class T, class V>
void StaticField(engine::TypeBuilder<T>& t, const char* name, V* storage) {
  engine::FieldInfo field;
  field.name = name;
  field.typeName = [] { return StaticCodec<V>::TypeName(); };
  field.read = [name = std::string(name)](engine::Component&, const nlohmann::json&,
                                          engine::LoadContext& ctx) {
    ctx.Error("\"" + name + "\" is process-wide state kept at run time; remove it from the scene");
  };
  field.write = [storage](const engine::Component&) -> nlohmann::json {
    return StaticCodec<V>::Write(*storage);
  };
  t.Info().fields.push_back(std::move(field));
}

template <class T>
void SecretField(engine::TypeBuilder<T>& t, const char* name, std::string T::*member) {
  t.Field(name, member);
  for (auto& f : t.Info().fields)
    if (f.name == name)
      f.write = [member](const engine::Component& c) -> nlohmann::json {
        return engine::MaskSecret(static_cast<const T&>(c).*member);
      };
}

}  // namespace Varkhold
