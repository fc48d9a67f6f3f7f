// Light: a point, spot or directional light, lighting every pixel it reaches.
//
// - In content the kind of light is "lightType" ("Point", "Spot", "Directional"): "type" names
//   the component.
// - Point and spot lights reach `range` units and fade to nothing there; a spot light's cone is
//   `spotAngle` degrees wide around its object's forward (+Z); a directional light shines along
//   its forward everywhere.
// - Enabled lights on active objects light the scene, up to the quality level's light count
//   (QualitySettings::PixelLightCount, 16 at the default level); beyond that the lights that
//   matter least to the camera are left out.
// - Shadows: a light with `shadows` other than "None" casts them when the quality level lets its
//   kind cast (QualitySettings::Render): spot lights nearest the camera first (a carried
//   flashlight before anything else), then point lights. "Hard" takes one depth comparison per
//   pixel; "Soft" the level's filter. Transparent surfaces cast no shadow.
// - `cookie` names a texture (like a material's, TextureLibrary.h) that a spot light projects
//   along its cone: the ring and blotches of a real torch's reflector instead of a clean disc.
#pragma once

#include <string>

#include "engine/base/Math.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

enum class LightType { Spot, Directional, Point };
enum class LightShadows { None, Hard, Soft };

class Light final : public Component {
 public:
  LightType type = LightType::Point;
  Color color{1, 1, 1, 1};
  float intensity = 1;
  float range = 10;
  float spotAngle = 30;
  LightShadows shadows = LightShadows::Soft;
  std::string cookie;  // "" for none

  static void Register(TypeBuilder<Light>& t);
  ~Light() override;
  void OnEnable() override;
  void OnDisable() override;
  bool StaticPart() const override { return true; }

  // Every enabled light on an active object.
  static const std::vector<Light*>& AllEnabled();
};

}  // namespace engine
