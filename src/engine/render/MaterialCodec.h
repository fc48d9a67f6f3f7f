// Reading and writing Material fields in content (see Material.h for the JSON shape).
#pragma once

#include "engine/content/FieldCodec.h"
#include "engine/render/Material.h"

namespace engine {

template <>
struct FieldCodec<Material> {
  static std::string TypeName() { return "Material"; }
  static void Read(const nlohmann::json& j, Material& v, LoadContext& ctx);
  static nlohmann::json Write(const Material& v);
};

}  // namespace engine
