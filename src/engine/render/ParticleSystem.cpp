/*
 * Simulates each system's particles on the CPU and keeps one shared list of the enabled systems.
 * Update first ages, moves and removes living particles, then turns elapsed time into new ones
 * through Emit, so a fresh particle first moves on the next Update. Play and Stop switch emission
 * without touching living particles, which leave by expiry or Clear.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/content/FieldCodec.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
std::vector<ParticleSystem*>& Enabled() {
  static std::vector<ParticleSystem*> systems;
  return systems;
}
constexpr float kGravity = 9.81f;
}  // namespace

void ParticleSystem::Register(TypeBuilder<ParticleSystem>& t) {
  t.Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("loop", &ParticleSystem::loop)
      .Field("duration", &ParticleSystem::duration)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("emissionRate", &ParticleSystem::emissionRate)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("coneAngle", &ParticleSystem::coneAngle);
  t.Op("Play", &ParticleSystem::Play).Op("Stop", &ParticleSystem::Stop).Op("Clear", &ParticleSystem::Clear);
}

// Covers destruction without a prior OnDisable, which would leave a dangling pointer in the shared
// list.
ParticleSystem::~ParticleSystem() {
  std::erase(Enabled(), this);
}

void ParticleSystem::OnEnable() {
  if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}
void ParticleSystem::OnDisable() {
  std::erase(Enabled(), this);
}
const std::vector<ParticleSystem*>& ParticleSystem::AllEnabled() {
  return Enabled();
}

void ParticleSystem::Start() {
  if (playOnAwake && !startedOnce_) Play();
}

void ParticleSystem::Play() {
  // Set before the early return, so a Play and Stop made ahead of Start are not undone by
  // playOnAwake.
  startedOnce_ = true;
  if (playing_) return;
  playing_ = true;
  elapsed_ = 0;
  emitCarry_ = 0;
}

void ParticleSystem::Stop() {
  playing_ = false;
}
void ParticleSystem::Clear() {
  particles_.clear();
}

float ParticleSystem::Random01() {
  seed_ = seed_ * 1664525u + 1013904223u;
  return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Emit() {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  float spread = glm::radians(std::clamp(coneAngle, 0.0f, 180.0f));
  // Measured from the forward axis, so coneAngle is the half-angle: 25 opens 50 degrees in all,
  // and 180 reaches every direction.
  float theta = Random01() * spread;
  float phi = Random01() * 6.2831853f;
  Vector3 local{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
  Particle p;
  p.position = transform.Position();
  p.velocity = transform.Rotation() * local * startSpeed;
  p.lifetime = std::max(startLifetime, 0.001f);
  particles_.push_back(p);
}

void ParticleSystem::Update() {
  float dt = Time::DeltaTime();
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity.y -= kGravity * gravityModifier * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_) return;
  elapsed_ += dt;
  // Fractions carry over between frames: at 10 a second and dt 0.016 each frame adds 0.16, so the
  // seventh reaches 1.12, emits one and keeps 0.12. The carry is spent even when Emit refuses at
  // maxParticles, so no burst follows.
  emitCarry_ += std::max(emissionRate, 0.0f) * dt;
  while (emitCarry_ >= 1) {
    emitCarry_ -= 1;
    Emit();
  }
  if (!loop && elapsed_ >= duration) playing_ = false;
}

}  // namespace engine
