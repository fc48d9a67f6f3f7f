// Material: how a renderer's surface looks — a colour, an albedo texture, a normal map, how rough
// and how metallic it is, emission, and named colour properties.
//
// - Named colours: "_Color" is `color`; "_EmissionColor" is the emission, which lights the
//   surface only while the "_EMISSION" keyword is enabled; any other name is kept as given.
// - A material is a value: each renderer holds its own (MeshRenderer::material), so changing
//   one object's glow never changes another's.
// - Textures are named: a file relative to the assets folder ("textures/sign.png"), or a surface
//   name ("floorboards"), which is assets/textures/NAME.png when that file exists and otherwise
//   made at load (TextureLibrary.h). A surface name as "normalMap" is that surface's normal map
//   (assets/textures/NAME_normal.png, or the made one).
// - `tileSize` > 0 lays the textures by the surface's size in metres, one repeat every
//   `tileSize` metres, whatever the object's scale, so nothing stretches; 0 uses the mesh's own
//   texture coordinates (the whole image across each face).
// - Colours in content and code are display (sRGB) colours; the renderer lights in linear light.
// - In content: {"color": [r,g,b,a], "texture": "plaster", "normalMap": "plaster",
//   "roughness": 0.8, "metallic": 0, "tileSize": 1.5, "emission": [r,g,b],
//   "keywords": ["_EMISSION"], "colors": {"_TintColor": [r,g,b,a]}} (every key optional).
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/base/Math.h"

namespace engine {

class Material {
 public:
  Color color{1, 1, 1, 1};
  // Albedo: an image file relative to the assets folder, or a surface name ("" for none).
  std::string texture;
  // Tangent-space normal map, named like `texture` ("" for a flat surface).
  std::string normalMap;
  float roughness = 0.8f;  // 0 mirror-smooth .. 1 fully matte
  float metallic = 0;      // 0 plastic, wood, stone .. 1 bare metal
  float tileSize = 0;      // metres per texture repeat (0: the mesh's own coordinates)

  void SetColor(std::string_view property, const Color& value);
  // Black (0, 0, 0, 1) for a property never set (and "_Color" is `color`).
  Color GetColor(std::string_view property) const;
  bool HasProperty(std::string_view property) const;

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  const std::set<std::string, std::less<>>& Keywords() const { return keywords_; }
  const std::map<std::string, Color, std::less<>>& Colors() const { return colors_; }

  // What the surface emits now: the emission colour with "_EMISSION" on, else black.
  Color EffectiveEmission() const;

  friend bool operator==(const Material&, const Material&) = default;

 private:
  std::map<std::string, Color, std::less<>> colors_;  // every named colour except "_Color"
  std::set<std::string, std::less<>> keywords_;
};

}  // namespace engine
