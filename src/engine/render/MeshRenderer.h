// Renderers: what draws an object. MeshRenderer draws one of the built-in primitive meshes with
// its materials.
//
// - Only enabled renderers on active objects are drawn.
// - `material()` is this renderer's own material (the first one); changing it changes only this
//   renderer. `materials` is the whole list (assign it back after editing a copy).
// - Built-in meshes, in local units: Cube 1x1x1; Plane 10x10 in XZ facing up; Quad 1x1 in XY
//   facing -Z (towards a camera that looks along +Z); Sphere diameter 1; Capsule and Cylinder
//   height 2, diameter 1, along Y.
#pragma once

#include <vector>

#include "engine/content/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"

namespace engine {

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

class Renderer : public Component {
 public:
  std::vector<Material> materials{Material{}};

  ~Renderer() override;
  void OnEnable() override;
  void OnDisable() override;

  Material& material();
  bool StaticPart() const override { return true; }
  // Every enabled renderer on an active object.
  static const std::vector<Renderer*>& AllEnabled();
};

class MeshRenderer final : public Renderer {
 public:
  PrimitiveType mesh = PrimitiveType::Cube;
  static void Register(TypeBuilder<MeshRenderer>& t);
};

}  // namespace engine
