// Blink_Effect: the pulsing emissive glow that marks an interactable object. Using or picking
// up the object stops it.
//
// - The glow pulses from `startColor` to `endColor` and back every 2 / `speed` seconds of game
//   time; `speed` 0 holds it on `startColor`.
// - A level whose GameManager has blinkOnInteractableObjects off never pulses.
// - Disable (or DisableNow after setting `speed` to 0) holds the glow and switches the component
//   off 0.5 s later, for good.
#pragma once

#include "engine/base/Math.h"
#include "engine/content/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Task.h"

namespace Varkhold {

class Blink_Effect final : public engine::Component {
 public:
  engine::Color startColor{0, 1, 0, 1};
  engine::Color endColor{0, 0, 0, 1};
  float speed = 1;
  // The glowing material: a mirror of `ren`'s own material, kept in step with every change.
  engine::Material a;
  engine::Ref<engine::Renderer> ren;

  static void Register(engine::TypeBuilder<Blink_Effect>& t);

  void Awake() override;
  void Start() override;
  void Update() override;

  void Disable();
  engine::Task DisableNow();

 private:
  void SetEmission(const engine::Color& color);
};

}  // namespace Varkhold
