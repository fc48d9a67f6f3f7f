#include "engine/render/Light.h"

#include <algorithm>

#include "engine/content/FieldCodec.h"

namespace engine {

namespace {
std::vector<Light*>& Enabled() {
  static std::vector<Light*> lights;
  return lights;
}
}  // namespace

void Light::Register(TypeBuilder<Light>& t) {
  RegisterEnum<LightType>("LightType", {{0, "Spot"}, {1, "Directional"}, {2, "Point"}});
  // "type" names the component itself in content, so the kind of light is "lightType".
  t.Field("lightType", &Light::type)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Field("spotAngle", &Light::spotAngle);
}

Light::~Light() {
  std::erase(Enabled(), this);
}
void Light::OnEnable() {
  if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}
void Light::OnDisable() {
  std::erase(Enabled(), this);
}
const std::vector<Light*>& Light::AllEnabled() {
  return Enabled();
}

}  // namespace engine
