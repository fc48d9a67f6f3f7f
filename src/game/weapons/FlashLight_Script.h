// FlashLight_Script: the light the player picks up and carries in his hands, with its blue
// mode that burns demons and drains a battery.
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/render/Light.h"
#include "engine/scene/GameObject.h"

namespace Varkhold {

class FlashLight_Script final : public engine::Component {
 public:
  static inline engine::Ref<FlashLight_Script> Instance;

  bool isGrabbed = false;
  engine::Ref<engine::Light> Light;
  float BlueBattery = 100;

  static void Register(engine::TypeBuilder<FlashLight_Script>& t);

  void Grabbed();
  void FlashLight_Decision(bool decision);
};

}  // namespace Varkhold
