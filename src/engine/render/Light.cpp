/*
 * Keeps the list of enabled lights that AllEnabled hands out, and declares the light fields that
 * content can set. OnEnable adds a light to the list; OnDisable and the destructor take it out, so
 * no destroyed light stays listed.
 */
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/content/FieldCodec.h"
#include "engine/render/TextureLibrary.h"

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
  RegisterEnum<LightShadows>("LightShadows", {{0, "None"}, {1, "Hard"}, {2, "Soft"}});
  t.Field("shadows", &Light::shadows);
  // The cookie is a texture name, checked like a material's textures.
  FieldInfo cookie;
  cookie.name = "cookie";
  cookie.typeName = [] { return std::string("string"); };
  cookie.read = [](Component& c, const nlohmann::json& j, LoadContext& ctx) {
    std::string name;
    FieldCodec<std::string>::Read(j, name, ctx);
    // A value that is not a string, or a name the library does not know, leaves the old cookie in
    // place. An empty name skips the lookup and clears the cookie.
    if (!j.is_string()) return;
    if (std::string why; !name.empty() && !TextureLibrary::IsKnown(name, &why)) return ctx.Error(why);
    static_cast<Light&>(c).cookie = name;
  };
  cookie.write = [](const Component& c) -> nlohmann::json { return static_cast<const Light&>(c).cookie; };
  t.Info().fields.push_back(std::move(cookie));
}

Light::~Light() {
  std::erase(Enabled(), this);
}
void Light::OnEnable() {
  // The search keeps the list free of duplicates when OnEnable runs twice in a row.
  if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}
void Light::OnDisable() {
  std::erase(Enabled(), this);
}
const std::vector<Light*>& Light::AllEnabled() {
  return Enabled();
}

}  // namespace engine
