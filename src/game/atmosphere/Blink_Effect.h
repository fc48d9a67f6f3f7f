// Blink_Effect: the pulsing emissive glow that marks an interactable object. Using or picking
// up the object stops it.
#pragma once

#include "engine/base/Math.h"
#include "engine/content/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Task.h"

namespace Varkhold {

class Blink_Effect final : public engine::Component {
 public:
  engine::Color startColor{0, 1, 0, 1};
  engine::Color endColor{0, 0, 0, 1};
  float speed = 1;
  engine::Ref<engine::Renderer> ren;

  static void Register(engine::TypeBuilder<Blink_Effect>& t);

  void Disable();
  engine::Task DisableNow();
};

}  // namespace Varkhold
