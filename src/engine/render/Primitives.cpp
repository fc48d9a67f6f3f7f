/*
 * Builds each primitive by sampling surface functions over grids and fanning discs, all appended
 * to one MeshData. Callers supply positions and normals; Triangle then derives the winding from
 * the normals, so a surface function may run its u and v in either direction. Parts of one mesh
 * share no vertices, which keeps the hard edges of cubes and cylinder caps.
 */
#include "engine/render/Primitives.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Adds a triangle turned so that it faces along the mean normal of its corners.
void Triangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const auto& va = m.vertices[a];
  const auto& vb = m.vertices[b];
  const auto& vc = m.vertices[c];
  Vector3 face = glm::cross(vb.position - va.position, vc.position - va.position);
  // For the Quad the first triangle has face (0, 0, 1) against normals summing to (0, 0, -3), so
  // corners 0, 1, 3 are stored as 0, 3, 1. A collapsed triangle gives zero and is kept as it came.
  if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// A grid of (columns+1) x (rows+1) vertices from a surface function of (u, v) in [0, 1].
template <class Fn>
void Grid(MeshData& m, int columns, int rows, Fn&& surface) {
  // Indices start after the vertices already present, so several grids can share one mesh.
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= columns; ++c) {
      float u = static_cast<float>(c) / columns, v = static_cast<float>(r) / rows;
      MeshVertex vertex = surface(u, v);
      // Replaces whatever uv the surface function returned. Columns and rows must be at least 1,
      // or the divisions above are by zero.
      vertex.uv = {u, v};
      m.vertices.push_back(vertex);
    }
  // A row holds columns + 1 vertices, so with 12 columns at(0, 1) is base + 13. On round shapes
  // the extra column repeats the first position with u = 1 instead of 0, so the texture does not
  // run backwards across the last cell.
  auto at = [&](int c, int r) { return base + static_cast<std::uint32_t>(r * (columns + 1) + c); };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      Triangle(m, at(c, r), at(c + 1, r), at(c + 1, r + 1));
      Triangle(m, at(c, r), at(c + 1, r + 1), at(c, r + 1));
    }
}

// The axes are full edge vectors, not half extents: u and v from 0 to 1 move from -0.5 to +0.5 of
// each around the center.
void Face(MeshData& m, Vector3 normal, Vector3 uAxis, Vector3 vAxis, Vector3 center, int divisions = 1) {
  Grid(m, divisions, divisions, [&](float u, float v) {
    return MeshVertex{center + uAxis * (u - 0.5f) + vAxis * (v - 0.5f), normal, {}};
  });
}

void Disc(MeshData& m, float y, float radius, bool up, int segments) {
  auto center = static_cast<std::uint32_t>(m.vertices.size());
  Vector3 n{0, up ? 1.0f : -1.0f, 0};
  m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
  // The rim's last point repeats its first, so the fan below needs no wrapping index: 12 segments
  // give 14 vertices and 12 triangles.
  for (int i = 0; i <= segments; ++i) {
    float a = 2 * kPi * i / segments;
    m.vertices.push_back({{std::cos(a) * radius, y, std::sin(a) * radius},
                          n,
                          {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
  }
  for (int i = 0; i < segments; ++i)
    Triangle(m, center, center + 1 + static_cast<std::uint32_t>(i),
             center + 2 + static_cast<std::uint32_t>(i));
}

// A sphere band of latitudes [from, to] (radians from the south pole) centred at y = offset.
void SphereBand(MeshData& m, float radius, float offset, float from, float to, int segments, int rings) {
  Grid(m, segments, rings, [&](float u, float v) {
    float lat = from + (to - from) * v, lon = 2 * kPi * u;
    Vector3 n{-std::sin(lat) * std::cos(lon), -std::cos(lat), -std::sin(lat) * std::sin(lon)};
    // Poles: keep a usable normal even where the ring collapses.
    return MeshVertex{n * radius + Vector3{0, offset, 0}, n, {}};
  });
}

}  // namespace

MeshData BuildPrimitive(PrimitiveType type) {
  MeshData m;
  switch (type) {
    case PrimitiveType::Cube:
      Face(m, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {0, 0, -0.5f});
      Face(m, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 0.5f});
      Face(m, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0.5f, 0, 0});
      Face(m, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {-0.5f, 0, 0});
      Face(m, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0.5f, 0});
      Face(m, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}, {0, -0.5f, 0});
      break;
    case PrimitiveType::Plane:
      Grid(m, 1, 1, [](float u, float v) {
        return MeshVertex{{(u - 0.5f) * 10, 0, (v - 0.5f) * 10}, {0, 1, 0}, {}};
      });
      break;
    case PrimitiveType::Quad:
      Face(m, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0});
      break;
    case PrimitiveType::Sphere:
      SphereBand(m, 0.5f, 0, 0, kPi, 12, 8);
      break;
    case PrimitiveType::Capsule:
      // The halves are centred at y = -0.5 and 0.5 with the tube between, for a total height of 2.
      // SphereBand starts half a turn away from the tube, but with 12 segments that is 6 whole
      // steps, so the rims still meet; an odd count would open gaps.
      SphereBand(m, 0.5f, -0.5f, 0, kPi / 2, 12, 4);
      Grid(m, 12, 1, [](float u, float v) {
        float a = 2 * kPi * u;
        Vector3 n{std::cos(a), 0, std::sin(a)};
        return MeshVertex{n * 0.5f + Vector3{0, v - 0.5f, 0}, n, {}};
      });
      SphereBand(m, 0.5f, 0.5f, kPi / 2, kPi, 12, 4);
      break;
    case PrimitiveType::Cylinder:
      Grid(m, 12, 1, [](float u, float v) {
        float a = 2 * kPi * u;
        Vector3 n{std::cos(a), 0, std::sin(a)};
        return MeshVertex{n * 0.5f + Vector3{0, 2 * v - 1, 0}, n, {}};
      });
      Disc(m, 1, 0.5f, true, 12);
      Disc(m, -1, 0.5f, false, 12);
      break;
  }
  return m;
}

}  // namespace engine
