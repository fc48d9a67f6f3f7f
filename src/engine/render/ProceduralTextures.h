// The recipes behind the generated textures (TextureLibrary.h): tileable surfaces drawn from
// periodic noise and cells, each from its own fixed seed.
//
// - Every recipe fills an albedo (display colour, mean brightness near 0.8 so a material's
//   colour keeps about its old strength), a height (0..1) from which the normal map is derived,
//   and a roughness factor (1 = the material's own).
// - Recipes tile: the right edge meets the left, the top the bottom.
#pragma once

#include <string_view>
#include <vector>

#include "engine/render/TextureLibrary.h"

namespace engine {

struct SurfaceRecipe {
  const char* name;
  bool cookie;      // projected by a light rather than laid on a surface
  float bumpiness;  // how strongly the height tilts the normal
};

const std::vector<SurfaceRecipe>& SurfaceRecipes();
// Fills `albedo` and `normal` (size x size) for the named recipe; false when there is none.
bool MakeSurface(std::string_view name, int size, TextureImage& albedo, TextureImage& normal);

}  // namespace engine
