// Pistol_Script: the player's gun. A seven-round magazine plus a reserve, one shot per trigger
// release, a pause after each shot and an automatic reload when the magazine runs dry; a shot
// that lands on a demon along the crosshair hurts it.
//
// - One per level, on the pistol hand, reached through `Instance`; off until the pistol pick-up
//   enables it and calls Grabbed. A disabled pistol ignores input.
// - `isFiring` marks the busy time of a shot or a reload: no shot, and the HUD keeps the
//   inventory shut while it is set.
#pragma once

#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"

namespace Varkhold {

class Pistol_Script final : public engine::Component {
 public:
  static inline engine::Ref<Pistol_Script> Instance;

  int AmmoTotal = 7;     // reserve rounds outside the magazine
  int AmmoInMag = 7;     // rounds in the magazine
  int AmmoCapacity = 0;  // what a further pistol pick-up adds to the reserve; AmmoInMag at start
  int Damage = 40;       // per hit
  bool isFiring = false;
  bool isGrabbed = false;  // picked up at least once
  engine::Ref<engine::ParticleSystem> fireParticle;

  void Awake() override;

  // Picked up from the world; `isGrabbedBefore` says whether this very pick-up was taken before.
  void Grabbed(bool isGrabbedBefore);
  void Fire();
  // The busy period of `time` seconds that ends in a reload when the magazine is empty.
  void CheckAmmo(float time);
};

}  // namespace Varkhold
