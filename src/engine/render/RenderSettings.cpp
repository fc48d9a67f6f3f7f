/*
 * Reads a scene's "environment" JSON section into the current run's settings. One reader serves
 * two passes: the registered section check runs it on a throwaway object to report problems, and
 * ApplySceneSection runs it silently to set the live values. Both start from default settings, so
 * omitted keys mean defaults.
 */
#include "engine/render/RenderSettings.h"

#include <functional>

#include "engine/app/Runtime.h"
#include "engine/content/Content.h"
#include "engine/content/FieldCodec.h"

namespace engine {

namespace {

struct State {
  EnvironmentSettings settings;
};

State& S() {
  return PerRunState<State>();
}

// Reads the section into `out`, reporting problems at their JSON path.
void ReadEnvironment(const nlohmann::json& j, EnvironmentSettings& out, LoadContext& ctx) {
  if (!j.is_object())
    return ctx.Error("expected an object {\"ambient\", \"background\", \"fog\"}, got " + JsonKind(j));
  for (auto it = j.begin(); it != j.end(); ++it) {
    // Named so that it lives until the end of this iteration; the fog keys nest a second one
    // inside it.
    LoadContext::Segment seg(ctx, it.key());
    if (it.key() == "ambient") {
      FieldCodec<Color>::Read(it.value(), out.ambientLight, ctx);
    } else if (it.key() == "background") {
      FieldCodec<Color>::Read(it.value(), out.background, ctx);
    } else if (it.key() == "fog") {
      const auto& fog = it.value();
      if (!fog.is_object()) {
        ctx.Error(
            "expected a fog object {\"enabled\", \"color\", \"mode\", \"start\", \"end\", \"density\"}, "
            "got " +
            JsonKind(fog));
        continue;
      }
      // Giving a fog object turns fog on, even an empty one. This must precede the loop, so that
      // "enabled": false can still switch it off wherever it stands among the keys.
      out.fog = true;
      for (auto f = fog.begin(); f != fog.end(); ++f) {
        LoadContext::Segment inner(ctx, f.key());
        if (f.key() == "enabled") {
          FieldCodec<bool>::Read(f.value(), out.fog, ctx);
        } else if (f.key() == "color") {
          FieldCodec<Color>::Read(f.value(), out.fogColor, ctx);
        } else if (f.key() == "mode") {
          std::string mode;
          FieldCodec<std::string>::Read(f.value(), mode, ctx);
          // Matching is case-sensitive, and an unmatched name leaves fogMode as it was. The
          // message below is limited to strings, because any other kind has already been through
          // the codec with the same context.
          if (mode == "Linear")
            out.fogMode = FogMode::Linear;
          else if (mode == "Exponential")
            out.fogMode = FogMode::Exponential;
          else if (mode == "ExponentialSquared")
            out.fogMode = FogMode::ExponentialSquared;
          else if (f.value().is_string())
            ctx.Error("\"" + mode + "\" is not a fog mode (Linear, Exponential, ExponentialSquared)");
        } else if (f.key() == "start") {
          FieldCodec<float>::Read(f.value(), out.fogStartDistance, ctx);
        } else if (f.key() == "end") {
          FieldCodec<float>::Read(f.value(), out.fogEndDistance, ctx);
        } else if (f.key() == "density") {
          FieldCodec<float>::Read(f.value(), out.fogDensity, ctx);
        } else {
          std::string hint = ClosestName(f.key(), {"enabled", "color", "mode", "start", "end", "density"});
          ctx.Error("unknown fog key \"" + f.key() + "\"" +
                    (hint.empty() ? "" : " (did you mean \"" + hint + "\"?)"));
        }
      }
    } else {
      std::string hint = ClosestName(it.key(), {"ambient", "background", "fog"});
      ctx.Error("unknown environment key \"" + it.key() + "\"" +
                (hint.empty() ? "" : " (did you mean \"" + hint + "\"?)"));
    }
  }
}

// Applying a section that already passed its check: nothing is reported.
class QuietContext final : public LoadContext {
 public:
  void Error(std::string) override {}
  void DeferRef(const std::string&, Binder) override {}
  std::shared_ptr<const TemplateAsset> LoadTemplate(std::string_view) override { return nullptr; }
};

}  // namespace

// Hands out the live object, so changes made through it last until the next ApplySceneSection
// replaces the whole.
EnvironmentSettings& RenderSettings::Current() {
  return S().settings;
}

void RenderSettings::ApplySceneSection(const nlohmann::json* environment) {
  EnvironmentSettings settings;
  // A null section still resets everything to defaults, so nothing carries over from the scene
  // before.
  if (environment) {
    QuietContext quiet;
    ReadEnvironment(*environment, settings, quiet);
  }
  // Assigned in one step after reading, so the live settings never hold a half-read section.
  S().settings = settings;
}

void RenderSettings::RegisterSection() {
  Content::RegisterSection("environment", [](const nlohmann::json& j, LoadContext& ctx) {
    // Discarded after the check; only the errors sent to ctx matter, and the live settings stay
    // untouched.
    EnvironmentSettings scratch;
    ReadEnvironment(j, scratch, ctx);
  });
}

}  // namespace engine
