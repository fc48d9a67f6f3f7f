#include "game/atmosphere/Blink_Effect.h"

#include <algorithm>
#include <cmath>

#include "engine/content/FieldCodec.h"
#include "engine/render/MaterialCodec.h"
#include "engine/time/Time.h"
#include "game/level/GameManager.h"

namespace Varkhold {

namespace {
constexpr const char* kEmissionColor = "_EmissionColor";
constexpr const char* kEmissionKeyword = "_EMISSION";
constexpr float kSwitchOffDelay = 0.5f;

// Ping-pong of t x speed over [0, 1]: `from` at the start of each pulse, `to` halfway.
engine::Color PulseColor(const engine::Color& from, const engine::Color& to, float speed, float t) {
  const float f = std::clamp(1.0f - std::abs(std::fmod(t * speed, 2.0f) - 1.0f), 0.0f, 1.0f);
  return engine::Color::Lerp(from, to, f);
}
}  // namespace

void Blink_Effect::Register(engine::TypeBuilder<Blink_Effect>& t) {
  using B = Blink_Effect;
  t.Field("startColor", &B::startColor)
      .Field("endColor", &B::endColor)
      .Field("speed", &B::speed)
      .Field("a", &B::a)
      .Field("ren", &B::ren)
      .Op("Disable", &B::Disable)
      .OpFn("DisableNow", engine::ArgKind::None,
            [](B& glow, const engine::OpArg&) { glow.StartSequence(glow.DisableNow()); });
}

void Blink_Effect::Awake() {
  if (!ren) ren = GetComponentInChildren<engine::Renderer>();
  if (!ren) return;
  engine::Material& own = ren->material();
  own.EnableKeyword(kEmissionKeyword);
  a = own;
}

void Blink_Effect::Start() {
  if (GameManager::Instance && !GameManager::Instance->blinkOnInteractableObjects) SetEnabled(false);
}

void Blink_Effect::Update() {
  SetEmission(PulseColor(startColor, endColor, speed, engine::Time::GameTime()));
}

void Blink_Effect::SetEmission(const engine::Color& color) {
  a.SetColor(kEmissionColor, color);
  if (ren && !ren->materials.empty()) ren->material().SetColor(kEmissionColor, color);
}

void Blink_Effect::Disable() {
  speed = 0;
  // An inactive object cannot run the wait; its glow would only show startColor anyway.
  if (!gameObject.ActiveInHierarchy()) {
    SetEnabled(false);
    return;
  }
  StartSequence(DisableNow());
}

engine::Task Blink_Effect::DisableNow() {
  // Doors and drawers run this on themselves: the glow may be gone when the wait ends.
  engine::Ref<Blink_Effect> self(this);
  co_await engine::Wait(kSwitchOffDelay);
  if (self) self->SetEnabled(false);
}

}  // namespace Varkhold
