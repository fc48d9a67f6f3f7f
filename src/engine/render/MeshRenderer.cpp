/*
 * Keeps the list of enabled renderers, which the enable and disable hooks and the destructor
 * maintain, and declares a mesh renderer's content fields. "material" and "materials" are two
 * views of one list.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/render/MaterialCodec.h"

namespace engine {

namespace {
std::vector<Renderer*>& Enabled() {
  static std::vector<Renderer*> renderers;
  return renderers;
}
}  // namespace

Renderer::~Renderer() {
  std::erase(Enabled(), this);
}
void Renderer::OnEnable() {
  if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}
void Renderer::OnDisable() {
  std::erase(Enabled(), this);
}
const std::vector<Renderer*>& Renderer::AllEnabled() {
  return Enabled();
}

// An emptied list gets a default material first, so there is always one to return. The reference
// dies when `materials` is reassigned or grows.
Material& Renderer::material() {
  if (materials.empty()) materials.emplace_back();
  return materials.front();
}

void MeshRenderer::Register(TypeBuilder<MeshRenderer>& t) {
  RegisterEnum<PrimitiveType>(
      "PrimitiveType",
      {{0, "Sphere"}, {1, "Capsule"}, {2, "Cylinder"}, {3, "Cube"}, {4, "Plane"}, {5, "Quad"}});
  t.Field("mesh", &MeshRenderer::mesh);
  // "material" is the one-material shorthand for "materials": [..].
  FieldInfo single;
  single.name = "material";
  single.typeName = [] { return FieldCodec<Material>::TypeName(); };
  // Reading through material() replaces the first entry, or creates it, and leaves later ones
  // alone.
  single.read = [](Component& c, const nlohmann::json& j, LoadContext& ctx) {
    FieldCodec<Material>::Read(j, static_cast<MeshRenderer&>(c).material(), ctx);
  };
  single.write = [](const Component& c) -> nlohmann::json {
    const auto& r = static_cast<const MeshRenderer&>(c);
    return r.materials.empty() ? nlohmann::json(nullptr) : FieldCodec<Material>::Write(r.materials.front());
  };
  t.Info().fields.push_back(std::move(single));
  // `materials` belongs to the base class, so its member pointer is cast to the MeshRenderer type
  // being registered.
  t.Field("materials", static_cast<std::vector<Material> MeshRenderer::*>(&Renderer::materials));
}

}  // namespace engine
