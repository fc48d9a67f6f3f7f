/*
 * Builds one JSON snapshot of the run. It walks the world's objects, has each component's
 * registered type write its fields, then adds the renderer's counts for its last frame and the
 * run-wide values. The result is only returned; writing it out is left to the caller.
 */
#include "engine/app/Dump.h"

#include "engine/app/Runtime.h"
#include "engine/audio/AudioListener.h"
#include "engine/content/FieldCodec.h"
#include "engine/device/Device.h"
#include "engine/render/RenderSystem.h"

namespace engine {

nlohmann::json DumpWorld(const Runtime& runtime) {
  nlohmann::json objects = nlohmann::json::array();
  for (const GameObject* go : runtime.world.Objects()) {
    // Destruction is deferred, so an object can be marked for it and still be in the world; such
    // objects are left out.
    if (go->IsDestroying()) continue;
    nlohmann::json components = nlohmann::json::array();
    for (const Component* c : go->Components()) {
      // The transform is a component too, but its values are written with the object below.
      if (c == &go->transform || c->IsDestroying()) continue;
      nlohmann::json fields = nlohmann::json::object();
      // A component without type information keeps an empty "fields" object and still shows its
      // type name and enabled flag.
      if (const TypeInfo* type = c->Type())
        for (const auto& f : type->fields) fields[f.name] = f.write(*c);
      components.push_back({{"type", c->TypeName()}, {"enabled", c->IsEnabled()}, {"fields", fields}});
    }
    const Transform& t = go->transform;
    // "persistent" is read from the root, so a child reports its root's mark, while "active" is
    // the object's own flag.
    objects.push_back({{"path", go->Path()},
                       {"id", go->id},
                       {"name", go->name},
                       {"tag", go->tag},
                       {"layer", go->layer},
                       {"active", go->ActiveSelf()},
                       {"activeInHierarchy", go->ActiveInHierarchy()},
                       {"persistent", go->transform.Root()->gameObject.IsPersistent()},
                       {"position", FieldCodec<Vector3>::Write(t.Position())},
                       {"rotation", FieldCodec<Quaternion>::Write(t.Rotation())},
                       {"localPosition", FieldCodec<Vector3>::Write(t.LocalPosition())},
                       {"localRotation", FieldCodec<Quaternion>::Write(t.LocalRotation())},
                       {"localScale", FieldCodec<Vector3>::Write(t.LocalScale())},
                       {"components", components}});
  }
  nlohmann::json statistics = nlohmann::json::object();
  // Without a render system "statistics" stays an empty object, not null.
  if (const auto* render = runtime.GetSystem<RenderSystem>()) {
    const GlRenderer::FrameStats& frame = render->LastFrame();
    statistics = {{"drawCalls", frame.drawCalls},           {"shadowDrawCalls", frame.shadowDrawCalls},
                  {"depthDrawCalls", frame.depthDrawCalls}, {"staticBatches", frame.batches},
                  {"batchedObjects", frame.batchedObjects}, {"lights", frame.lights},
                  {"shadowMaps", frame.shadowMaps},         {"overlayTriangles", frame.overlayTriangles}};
  }
  return {{"scene", runtime.scenes.ActiveName()},
          {"sceneIndex", runtime.scenes.ActiveIndex()},
          {"frame", runtime.clock.frameCount},
          {"time", runtime.clock.time},
          {"timeScale", runtime.clock.timeScale},
          {"qualityLevel", QualitySettings::GetQualityLevel()},
          {"masterVolume", AudioListener::volume},
          {"statistics", statistics},
          {"objects", objects}};
}

}  // namespace engine
