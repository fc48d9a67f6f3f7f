/*
 * Stores a material's colours and keywords by name and works out its emission from both. "_Color"
 * goes to the `color` field and not into the map, so the two can't disagree.
 */
#include "engine/render/Material.h"

namespace engine {

namespace {
constexpr std::string_view kMainColor = "_Color";
constexpr std::string_view kEmissionColor = "_EmissionColor";
constexpr std::string_view kEmissionKeyword = "_EMISSION";
}  // namespace

void Material::SetColor(std::string_view property, const Color& value) {
  if (property == kMainColor) {
    color = value;
    return;
  }
  auto it = colors_.find(property);
  if (it != colors_.end())
    it->second = value;
  else
    colors_.emplace(std::string(property), value);
}

Color Material::GetColor(std::string_view property) const {
  if (property == kMainColor) return color;
  auto it = colors_.find(property);
  return it != colors_.end() ? it->second : Color{0, 0, 0, 1};
}

// "_EmissionColor" counts as present even before it is set; GetColor then gives black for it.
bool Material::HasProperty(std::string_view property) const {
  return property == kMainColor || property == kEmissionColor || colors_.count(property) > 0;
}

void Material::EnableKeyword(std::string_view keyword) {
  keywords_.emplace(keyword);
}
void Material::DisableKeyword(std::string_view keyword) {
  auto it = keywords_.find(keyword);
  if (it != keywords_.end()) keywords_.erase(it);
}
bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return keywords_.count(keyword) > 0;
}

// The keyword only gates the stored colour: switching it off and on again brings the same glow
// back.
Color Material::EffectiveEmission() const {
  if (!IsKeywordEnabled(kEmissionKeyword)) return {0, 0, 0, 1};
  return GetColor(kEmissionColor);
}

}  // namespace engine
