// The renderer's shader programs as source text, in either of the two dialects it runs on:
// desktop GLSL 3.30 core and GLSL ES 3.00 (phones). The sources are written once; the dialect
// adds its version line and precision statements. The renderer picks the dialect from the
// context it was given; tests compile every program in both.
#pragma once

#include <string>
#include <vector>

namespace engine {

enum class ShaderDialect { Glsl330, GlslEs300 };

// Most lights one mesh shader takes at once, and the shadow and cookie slots it samples.
inline constexpr int kShaderMaxLights = 32;
inline constexpr int kShaderProjectors = 4;      // spot lights with a shadow map or a cookie
inline constexpr int kShaderPointShadows = 4;    // point lights with six-sided shadow maps
inline constexpr int kShaderMaxShadowTaps = 12;  // depth comparisons that soften a shadow's edge

struct ShaderProgramSource {
  // "mesh", "mesh_shadowed", "mesh_batched", "mesh_batched_shadowed", "sprite", "overlay",
  // "depth", "post"
  std::string name;
  std::string vertex;
  std::string fragment;
};

// What a quality level builds into the mesh programs, fixed at compile time: a software
// rasteriser runs every loop body and branch at least once under a mask, so it pays for code a
// level never uses unless that code is left out.
struct MeshShaderOptions {
  int shadowTaps = 4;        // depth comparisons per shadow lookup, 1 to kShaderMaxShadowTaps
  bool pointShadows = true;  // the run of point lights with six-sided shadow maps
  bool operator==(const MeshShaderOptions&) const = default;
};

std::vector<ShaderProgramSource> ShaderSources(ShaderDialect dialect, const MeshShaderOptions& options = {});
const char* DialectName(ShaderDialect dialect);

}  // namespace engine
