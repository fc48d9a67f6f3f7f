// MuzzleFlash: the brief light of a shot, which lights the room around the player for a few
// frames and dies away, and the flare at the muzzle, beside the muzzle's burst of sparks.
//
// - On the muzzle object, beside the pistol's fire particles; the pistol calls Flash with
//   every shot. The light and the flare are off in between.
// - Each shot turns the flare a little further about the barrel, so no two flashes look alike
//   (without a random draw, which would shift the level's seeded ones).
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/render/Light.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Task.h"

namespace Varkhold {

class MuzzleFlash final : public engine::Component {
 public:
  engine::Ref<engine::Light> light;
  engine::Ref<engine::GameObject> flare;  // shown for the first part of the flash
  float seconds = 0.07f;                  // from full brightness to dark
  float intensity = 4;                    // at the moment of the shot

  static void Register(engine::TypeBuilder<MuzzleFlash>& t);
  void OnDisable() override;

  void Flash();

 private:
  engine::Task DieAway();
  engine::SequenceHandle fading_ = 0;
  float flareRoll_ = 0;
};

}  // namespace Varkhold
