// Pistol_Script: the player's gun. A seven-round magazine plus a reserve, one shot per trigger
// release, a pause after each shot and an automatic reload when the magazine runs dry; a shot
// that lands on a demon along the crosshair hurts it.
//
// - One per level, reached through `Instance`. It sits on an object of the hands that is always
//   there (the hand objects themselves are hidden until used, and a component on a hidden
//   object is not created before it shows); it is off until the pistol pick-up enables it and
//   calls Grabbed. A disabled pistol ignores input.
// - `isFiring` marks the busy time of a shot or a reload: no shot, and the HUD keeps the
//   inventory shut while it is set. Only one ammunition check runs at a time: a box or a
//   second pistol taken while one runs leaves the rounds to it, so the busy time never ends
//   early.
// - A check cut short (hiding, the hands put away) does not leave the pistol busy: once the
//   pistol is back it is ready again, and a magazine left empty with rounds in reserve is
//   reloaded at once.
// - The "Firing" and "Reloading" clips play on the pistol hand (HeroPlayer_Script::Hand_Pistol).
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Task.h"
#include "game/weapons/ImpactEffect.h"
#include "game/weapons/WeaponTrigger.h"

namespace Varkhold {

class Pistol_Script final : public engine::Component {
 public:
  static inline engine::Ref<Pistol_Script> Instance;

  static constexpr int kMagazine = 7;   // what a reload moves, whatever AmmoCapacity says
  static constexpr float kReach = 100;  // metres along the crosshair
  static constexpr float kShotPause = 0.75f;

  int AmmoTotal = 7;     // reserve rounds outside the magazine
  int AmmoInMag = 7;     // rounds in the magazine
  int AmmoCapacity = 0;  // what a further pistol pick-up adds to the reserve; AmmoInMag at start
  int Damage = 40;       // per hit
  bool isFiring = false;
  bool isGrabbed = false;                            // picked up at least once
  engine::Ref<engine::ParticleSystem> fireParticle;  // the muzzle flash
  engine::Ref<ImpactEffect> impactEffect;            // where a shot lands; may be unset

  static void Register(engine::TypeBuilder<Pistol_Script>& t);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Picked up from the world; `isGrabbedBefore` says whether this very pick-up was taken before.
  void Grabbed(bool isGrabbedBefore);
  void Fire();
  // The hit test along the crosshair.
  void CheckTheTarget();
  // The busy period of `time` seconds that ends in a reload when the magazine is empty.
  void CheckAmmo(float time);
  void CheckAmmoNow();
  // Writes magazine/reserve into the HUD's ammunition text.
  void ShowAmmo() const;

 private:
  engine::Task AmmoCheck(float time);
  bool Checking() const;
  void PlayOnHand(const char* clip) const;

  engine::SequenceHandle check_ = 0;
  WeaponTrigger trigger_;
};

}  // namespace Varkhold
