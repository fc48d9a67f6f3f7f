// Light_Flicker: a lamp that flickers by itself for as long as it exists: a pause of 2 to 4 s,
// then a burst of 3 to 7 flashes, then the next pause. Each flash darkens the light and the
// glow of the lamp's mesh together.
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Task.h"

namespace Varkhold {

class Light_Flicker final : public engine::Component {
 public:
  bool isFlicking = false;
  engine::Ref<engine::Light> light;
  engine::Ref<engine::Renderer> meshRenderer;
  float startIntesity = 0;
  float waitTime = 0;
  float flickerCount = 0;
  float delayBetweenFlickers = 0;

  static void Register(engine::TypeBuilder<Light_Flicker>& t);

  void Start() override;

  engine::Task Flicker();

 private:
  void SetLit(bool lit);
};

}  // namespace Varkhold
