// The built-in meshes as plain vertex and index lists (positions, normals, texture coordinates).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

struct MeshVertex {
  Vector3 position;
  Vector3 normal;
  Vector2 uv;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle, counter-clockwise seen from outside
};

MeshData BuildPrimitive(PrimitiveType type);

}  // namespace engine
