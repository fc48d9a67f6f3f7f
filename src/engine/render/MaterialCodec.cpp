/*
 * Turns material JSON into a Material and back. Read fills a fresh material key by key, reporting
 * bad values to the load context, and hands it over at the end. Write leaves out values that equal
 * the defaults, which Read then restores.
 */
#include "engine/render/MaterialCodec.h"

#include "engine/render/TextureLibrary.h"

namespace engine {

namespace {

// Used only to suggest a name for an unknown key. A new key also needs its own branch in Read, and
// a line in Write to be saved.
const std::vector<std::string> kKeys = {"color",    "texture",  "normalMap", "roughness", "metallic",
                                        "tileSize", "emission", "keywords",  "colors"};

// Reads into a local first, so a wrong type or an unknown texture leaves `v` as it was.
void ReadTextureName(const nlohmann::json& j, std::string& v, LoadContext& ctx) {
  std::string name;
  FieldCodec<std::string>::Read(j, name, ctx);
  if (!j.is_string()) return;
  if (std::string why; !TextureLibrary::IsKnown(name, &why)) return ctx.Error(why);
  v = name;
}

void ReadUnit(const nlohmann::json& j, float& v, LoadContext& ctx) {
  float value = v;
  FieldCodec<float>::Read(j, value, ctx);
  if (!j.is_number()) return;
  // Both ends are allowed. A roughness of 1.5 is reported and the material keeps its default of
  // 0.8.
  if (value < 0 || value > 1) return ctx.Error("expected a value from 0 to 1, got " + j.dump());
  v = value;
}

}  // namespace

void FieldCodec<Material>::Read(const nlohmann::json& j, Material& v, LoadContext& ctx) {
  if (!j.is_object())
    return ctx.Error(
        "expected a material object {\"color\", \"texture\", \"normalMap\", \"roughness\", ...}, got " +
        JsonKind(j));
  // Starting from defaults means a key left out resets that property instead of keeping what `v`
  // held before. One bad key does not stop the others from being applied.
  Material m;
  for (auto it = j.begin(); it != j.end(); ++it) {
    LoadContext::Segment seg(ctx, it.key());
    if (it.key() == "color") {
      FieldCodec<Color>::Read(it.value(), m.color, ctx);
    } else if (it.key() == "texture") {
      ReadTextureName(it.value(), m.texture, ctx);
    } else if (it.key() == "normalMap") {
      ReadTextureName(it.value(), m.normalMap, ctx);
    } else if (it.key() == "roughness") {
      ReadUnit(it.value(), m.roughness, ctx);
    } else if (it.key() == "metallic") {
      ReadUnit(it.value(), m.metallic, ctx);
    } else if (it.key() == "tileSize") {
      float size = 0;
      FieldCodec<float>::Read(it.value(), size, ctx);
      // A negative size is reported and the default 0 stays.
      if (it.value().is_number() && size < 0)
        ctx.Error("expected metres per texture repeat (0 or more), got " + it.value().dump());
      else
        m.tileSize = size;
    } else if (it.key() == "emission") {
      Color c{0, 0, 0, 1};
      FieldCodec<Color>::Read(it.value(), c, ctx);
      m.SetColor("_EmissionColor", c);
    } else if (it.key() == "keywords") {
      std::vector<std::string> keywords;
      FieldCodec<std::vector<std::string>>::Read(it.value(), keywords, ctx);
      for (const auto& k : keywords) m.EnableKeyword(k);
    } else if (it.key() == "colors") {
      if (!it.value().is_object()) {
        ctx.Error("expected an object of colour names to colours, got " + JsonKind(it.value()));
        continue;
      }
      for (auto c = it.value().begin(); c != it.value().end(); ++c) {
        LoadContext::Segment inner(ctx, c.key());
        Color value;
        FieldCodec<Color>::Read(c.value(), value, ctx);
        // SetColor sends "_Color" to the main colour and "_EmissionColor" to the emission.
        // nlohmann::json walks its keys in sorted order, so an entry here overrides "color", while
        // a later "emission" overrides an entry here.
        m.SetColor(c.key(), value);
      }
    } else {
      std::string hint = ClosestName(it.key(), kKeys);
      ctx.Error("unknown material key \"" + it.key() + "\"" +
                (hint.empty() ? "" : " (did you mean \"" + hint + "\"?)"));
    }
  }
  v = std::move(m);
}

nlohmann::json FieldCodec<Material>::Write(const Material& v) {
  nlohmann::json out = {{"color", FieldCodec<Color>::Write(v.color)}};
  if (!v.texture.empty()) out["texture"] = v.texture;
  if (!v.normalMap.empty()) out["normalMap"] = v.normalMap;
  // Comparing with a default material keeps this in step with Read when a default changes.
  Material defaults;
  if (v.roughness != defaults.roughness) out["roughness"] = v.roughness;
  if (v.metallic != defaults.metallic) out["metallic"] = v.metallic;
  if (v.tileSize != defaults.tileSize) out["tileSize"] = v.tileSize;
  nlohmann::json colors = nlohmann::json::object();
  for (const auto& [name, c] : v.Colors()) {
    // Emission has its own key in content, so it is kept out of "colors" and not written twice.
    if (name == "_EmissionColor")
      out["emission"] = FieldCodec<Color>::Write(c);
    else
      colors[name] = FieldCodec<Color>::Write(c);
  }
  if (!colors.empty()) out["colors"] = colors;
  if (!v.Keywords().empty())
    out["keywords"] = std::vector<std::string>(v.Keywords().begin(), v.Keywords().end());
  return out;
}

}  // namespace engine
