// ImpactEffect: what the player sees and hears where a shot or a blow lands — a burst of chips
// off a wall, or of dark blood off a demon, thrown back along the struck surface, with a knock.
//
// - One object per weapon (or shared), anywhere in the level; PlayAt moves it to the point
//   struck, turned to face out of the surface, and starts the bursts that fit.
// - Its particle systems should not play on awake; particles already flying stay where they
//   are when the effect moves on, since they live in the world.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"

namespace Varkhold {

class ImpactEffect final : public engine::Component {
 public:
  std::vector<engine::Ref<engine::ParticleSystem>> wallParticles;
  std::vector<engine::Ref<engine::ParticleSystem>> demonParticles;
  engine::Ref<engine::AudioSource> audioSource;  // plays at the point struck
  engine::AudioClip wallClip;
  engine::AudioClip demonClip;

  static void Register(engine::TypeBuilder<ImpactEffect>& t);

  void PlayAt(const engine::RaycastHit& hit, bool onDemon);
};

}  // namespace Varkhold
