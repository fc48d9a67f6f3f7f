// RenderSettings: the scene-wide light and air — ambient light, distance fog and the background.
//
// A scene sets them in its "environment" section (all keys optional):
//   "environment": {"ambient": [0.02, 0.02, 0.03], "background": [0, 0, 0],
//                   "fog": {"enabled": true, "color": [0.05, 0.05, 0.06], "mode": "Linear",
//                           "start": 2, "end": 25, "density": 0.05}}
// "mode" is "Linear" (start..end), "Exponential" or "ExponentialSquared" (density). A scene
// without the section gets the defaults below. Code may change the values at any time.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/base/Math.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct EnvironmentSettings {
  Color ambientLight{0.2f, 0.2f, 0.2f, 1};
  Color background{0, 0, 0, 1};
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  FogMode fogMode = FogMode::ExponentialSquared;
  float fogDensity = 0.01f;
  float fogStartDistance = 0;
  float fogEndDistance = 300;
};

class RenderSettings {
 public:
  static EnvironmentSettings& Current();
  // Back to the defaults, then the scene's "environment" section (if any) on top.
  static void ApplySceneSection(const nlohmann::json* environment);
  // Registers the "environment" scene section and its checks with Content.
  static void RegisterSection();
};

}  // namespace engine
