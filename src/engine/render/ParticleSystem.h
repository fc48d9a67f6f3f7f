// ParticleSystem: a simple emitter of camera-facing billboards.
//
// - Emits `emissionRate` particles a second (game time) in a cone of `coneAngle` degrees around
//   its object's forward, each living `startLifetime` seconds, while playing; with `loop` off it
//   stops emitting after `duration` seconds.
// - Stop() ends emission at once (IsPlaying() turns false); particles already out live on.
// - The simulation runs headless as well, so counts and states can be checked in tests.
// - Particles have their own random sequence, so they never shift the game's seeded draws.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Math.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

class ParticleSystem final : public Component {
 public:
  bool playOnAwake = true;
  bool loop = true;
  float duration = 5;
  float startLifetime = 1;
  float startSpeed = 2;
  float startSize = 0.2f;
  Color startColor{1, 1, 1, 1};
  float emissionRate = 10;
  int maxParticles = 200;
  float gravityModifier = 0;
  float coneAngle = 25;

  struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
  };

  static void Register(TypeBuilder<ParticleSystem>& t);
  ~ParticleSystem() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void Play();
  void Stop();
  void Clear();
  bool IsPlaying() const { return playing_; }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& Particles() const { return particles_; }

  static const std::vector<ParticleSystem*>& AllEnabled();

 private:
  float Random01();
  void Emit();
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool startedOnce_ = false;
  float elapsed_ = 0;
  float emitCarry_ = 0;
  std::uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace engine
