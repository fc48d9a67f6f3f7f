// Flickable_Object: a light (or, without a light, a particle effect) that stutters in short
// bursts when a scare or a designer event triggers it.
//
// - Basla (and FlickerNow) runs a one-second burst: while FlickIt is set, each frame without a
//   running flicker starts one off-on flicker of 0.02 to 0.4 s.
// - The light's range is cut to two thirds once, before the first frame.
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Task.h"

namespace Varkhold {

class Flickable_Object final : public engine::Component {
 public:
  bool isFlickering = false;
  float timeDelay = 0;
  engine::Ref<engine::Light> light;
  engine::Ref<engine::ParticleSystem> particle;
  bool FlickIt = false;

  static void Register(engine::TypeBuilder<Flickable_Object>& t);

  void Start() override;
  void Update() override;
  void OnDisable() override;

  engine::Task FlickeringLight();
  engine::Task Basla();
  void FlickerNow();

 private:
  void SetLit(bool lit);
};

}  // namespace Varkhold
