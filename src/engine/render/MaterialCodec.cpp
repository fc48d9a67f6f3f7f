#include "engine/render/MaterialCodec.h"

namespace engine {

void FieldCodec<Material>::Read(const nlohmann::json& j, Material& v, LoadContext& ctx) {
  if (!j.is_object())
    return ctx.Error(
        "expected a material object {\"color\", \"texture\", \"emission\", \"keywords\", \"colors\"}, got " +
        JsonKind(j));
  Material m;
  for (auto it = j.begin(); it != j.end(); ++it) {
    LoadContext::Segment seg(ctx, it.key());
    if (it.key() == "color") {
      FieldCodec<Color>::Read(it.value(), m.color, ctx);
    } else if (it.key() == "texture") {
      FieldCodec<std::string>::Read(it.value(), m.texture, ctx);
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
        m.SetColor(c.key(), value);
      }
    } else {
      std::string hint = ClosestName(it.key(), {"color", "texture", "emission", "keywords", "colors"});
      ctx.Error("unknown material key \"" + it.key() + "\"" +
                (hint.empty() ? "" : " (did you mean \"" + hint + "\"?)"));
    }
  }
  v = std::move(m);
}

nlohmann::json FieldCodec<Material>::Write(const Material& v) {
  nlohmann::json out = {{"color", FieldCodec<Color>::Write(v.color)}};
  if (!v.texture.empty()) out["texture"] = v.texture;
  nlohmann::json colors = nlohmann::json::object();
  for (const auto& [name, c] : v.Colors()) {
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
