#include "game/weapons/ImpactEffect.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/content/FieldCodec.h"
#include "engine/scene/Transform.h"

namespace Varkhold {

namespace {

// Off the surface, so that the burst does not start inside what it struck.
constexpr float kLift = 0.03f;

}  // namespace

void ImpactEffect::Register(engine::TypeBuilder<ImpactEffect>& t) {
  using I = ImpactEffect;
  t.Field("wallParticles", &I::wallParticles)
      .Field("demonParticles", &I::demonParticles)
      .Field("audioSource", &I::audioSource)
      .Field("wallClip", &I::wallClip)
      .Field("demonClip", &I::demonClip);
}

void ImpactEffect::PlayAt(const engine::RaycastHit& hit, bool onDemon) {
  engine::Vector3 out = hit.normal;
  if (glm::dot(out, out) < 1e-6f) out = {0, 1, 0};
  out = glm::normalize(out);
  transform.SetPosition(hit.point + out * kLift);
  // A surface facing straight up or down has no horizontal heading to keep.
  const engine::Vector3 up = std::abs(out.y) > 0.99f ? engine::Vector3(0, 0, 1) : engine::Vector3(0, 1, 0);
  transform.SetRotation(engine::LookRotation(out, up));
  for (const auto& burst : onDemon ? demonParticles : wallParticles) {
    if (!burst) continue;
    burst->Stop();
    burst->Play();
  }
  const engine::AudioClip& knock = onDemon ? demonClip : wallClip;
  if (audioSource && knock) audioSource->PlayOneShot(knock);
}

}  // namespace Varkhold
