// FlashLight_Script: the light the player picks up and carries in his hands, with its blue
// mode that burns demons and drains a battery.
//
// - One per level, on the light object in the player's hands, reached through `Instance`,
//   through which the HUD switches the beam, colours it and reads the battery.
// - The component is off until the pick-up enables it and calls Grabbed.
// - Keyboard play: F toggles the beam, the right mouse button holds blue mode. Touch play: the
//   HUD's flashlight button does both.
// - Blue mode drains 2 x BatterySpendNumber per second and casts a fan of five 5-unit rays
//   from `aimPoint` (20 and 10 degrees up, straight, 10 and 20 degrees down); the first ray
//   that hits anything decides, and a demon it hits takes DamageRate. Outside blue mode the
//   battery refills at 1 x BatterySpendNumber per second.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Light.h"
#include "engine/scene/GameObject.h"

namespace Varkhold {

class FlashLight_Script final : public engine::Component {
 public:
  static inline engine::Ref<FlashLight_Script> Instance;

  bool isGrabbed = false;
  engine::Ref<engine::Light> Light;
  float BlueBattery = 100;
  float DamageRate = 0.25f;
  float BatterySpendNumber = 1;
  engine::RaycastHit hit;  // the last hit of the blue rays
  engine::Ref<engine::AudioSource> audioSource;
  engine::Ref<engine::GameObject> aimPoint;
  engine::LayerMask layerMask;
  bool isOn = false;

  static void Register(engine::TypeBuilder<FlashLight_Script>& t);
  // The level lets the blue mode be used (GameManager::blueUVLightAttack).
  static bool BlueModeAllowed();

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

  void Grabbed();
  void FlashLight_Decision(bool decision);
  void PlayAudioBlueLight();
  void StopAudioBlueLight();
  // The beam, found on this object when `Light` is unset: the pick-up may switch it before this
  // component's first frame.
  engine::Light* Beam();

 private:
  void BurnWithBlueLight();
};

}  // namespace Varkhold
