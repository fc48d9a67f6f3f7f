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
#pragma once

#include "engine/base/Math.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

enum class LightType { Spot, Directional, Point };

class Light final : public Component {
 public:
  LightType type = LightType::Point;
  Color color{1, 1, 1, 1};
  float intensity = 1;
  float range = 10;
  float spotAngle = 30;

  static void Register(TypeBuilder<Light>& t);
  ~Light() override;
  void OnEnable() override;
  void OnDisable() override;

  // Every enabled light on an active object.
  static const std::vector<Light*>& AllEnabled();
};

}  // namespace engine
