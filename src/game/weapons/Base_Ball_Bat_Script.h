// Base_Ball_Bat_Script: the melee weapon. A swing on trigger release, a short wind-up before
// the blow lands on whatever demon is within reach along the crosshair, and a recovery before
// the next swing.
//
// - One per level, on the bat hand, reached through `Instance`; off until the bat pick-up
//   enables it and calls Grabbed. A disabled bat ignores input.
// - `isHitting` is set for the whole swing: no new swing, and the HUD keeps the inventory shut.
#pragma once

#include "engine/scene/GameObject.h"

namespace Varkhold {

class Base_Ball_Bat_Script final : public engine::Component {
 public:
  static inline engine::Ref<Base_Ball_Bat_Script> Instance;

  int Damage = 40;  // per blow
  bool isHitting = false;
  bool isGrabbed = false;

  void Awake() override;

  // Picked up from the world: the bat goes into the hands.
  void Grabbed();
  // Starts a swing.
  void Hit();
};

}  // namespace Varkhold
