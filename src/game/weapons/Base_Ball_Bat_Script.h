// Base_Ball_Bat_Script: the melee weapon. A swing on trigger release, a short wind-up before
// the blow lands on whatever demon is within reach along the crosshair, and a recovery before
// the next swing.
//
// - One per level, reached through `Instance`, on an object of the hands that is always there
//   (as the pistol); off until the bat pick-up enables it and calls Grabbed. A disabled bat
//   ignores input.
// - `isHitting` is set for the whole swing: no new swing, and the HUD keeps the inventory shut.
//   A swing cut short (hiding, the hands put away) leaves the bat ready once it is back.
// - The blow lands kWindUp seconds after the release, with its sound and shake whether or not
//   it strikes anything; the next swing can start kWindUp + kRecovery seconds after it.
// - The "Hitting" clip plays on the bat hand (HeroPlayer_Script::Hand_Baseball).
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Task.h"
#include "game/weapons/ImpactEffect.h"
#include "game/weapons/WeaponTrigger.h"

namespace Varkhold {

class Base_Ball_Bat_Script final : public engine::Component {
 public:
  static inline engine::Ref<Base_Ball_Bat_Script> Instance;

  static constexpr float kReach = 3;  // metres along the crosshair
  static constexpr float kWindUp = 0.5f;
  static constexpr float kRecovery = 1;

  int Damage = 40;  // per blow
  bool isHitting = false;
  bool isGrabbed = false;
  engine::Ref<ImpactEffect> impactEffect;  // where a blow lands; may be unset

  static void Register(engine::TypeBuilder<Base_Ball_Bat_Script>& t);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Picked up from the world: the bat goes into the hands.
  void Grabbed();
  // Starts a swing.
  void Hit();
  // The swing itself; its argument is not used.
  engine::Task ReleaseHit(float time);
  // The hit test along the crosshair, when the blow lands.
  void CheckTheTarget();

 private:
  bool Swinging() const;

  engine::SequenceHandle swing_ = 0;
  WeaponTrigger trigger_;
};

}  // namespace Varkhold
