// Reading and writing layer-mask fields: a number (the bits), a layer name, or a list of names.
#pragma once

#include "engine/content/FieldCodec.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

template <>
struct FieldCodec<LayerMask> {
  static std::string TypeName() { return "LayerMask"; }
  static void Read(const nlohmann::json& j, LayerMask& v, LoadContext& ctx);
  static nlohmann::json Write(const LayerMask& v) { return v.value; }
};

}  // namespace engine
