// Material: how a renderer's surface looks — a colour, an optional texture, emission, and named
// colour properties.
//
// - Named colours: "_Color" is `color`; "_EmissionColor" is the emission, which lights the
//   surface only while the "_EMISSION" keyword is enabled; any other name is kept as given.
// - A material is a value: each renderer holds its own (MeshRenderer::material), so changing
//   one object's glow never changes another's.
// - In content: {"color": [r,g,b,a], "texture": "textures/wall.png", "emission": [r,g,b],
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
  // Image file relative to the assets folder ("" for none).
  std::string texture;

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
