/*
 * Repeats a pause and a burst of flashes through a sequence that starts its own successor. Start
 * records the lit intensity and draws the first values; Flicker waits, draws the next pause,
 * flashes through SetLit and starts itself again while isFlicking is set.
 */
#include "game/atmosphere/Light_Flicker.h"

#include "engine/base/Random.h"
#include "engine/content/FieldCodec.h"

namespace Varkhold {

namespace {
constexpr const char* kEmissionColor = "_EmissionColor";

float DrawPause() {
  return static_cast<float>(engine::Random::Range(2, 4));
}
float DrawFlashCount() {
  return static_cast<float>(engine::Random::Range(3, 7));
}
}  // namespace

void Light_Flicker::Register(engine::TypeBuilder<Light_Flicker>& t) {
  using L = Light_Flicker;
  t.Field("isFlicking", &L::isFlicking)
      .Field("light", &L::light)
      .Field("meshRenderer", &L::meshRenderer)
      .Field("startIntesity", &L::startIntesity)
      .Field("waitTime", &L::waitTime)
      .Field("flickerCount", &L::flickerCount)
      .Field("delayBetweenFlickers", &L::delayBetweenFlickers)
      .OpFn("Flicker", engine::ArgKind::None,
            [](L& l, const engine::OpArg&) { l.StartSequence(l.Flicker()); });
}

void Light_Flicker::Start() {
  // Has to be read before the first flash sets the intensity to 0, since SetLit restores this
  // value.
  if (light) startIntesity = light->intensity;
  delayBetweenFlickers = engine::Random::Range(0.0f, 0.1f);
  waitTime = DrawPause();
  flickerCount = DrawFlashCount();
  isFlicking = true;
  StartSequence(Flicker());
}

void Light_Flicker::SetLit(bool lit) {
  if (light) light->intensity = lit ? startIntesity : 0;
  if (meshRenderer && !meshRenderer->materials.empty()) {
    // The change is made on a copy of the list, which is then assigned back whole; slots after the
    // first keep their materials.
    std::vector<engine::Material> materials = meshRenderer->materials;
    materials[0].SetColor(kEmissionColor, lit ? engine::Color{1, 1, 1, 1} : engine::Color{0, 0, 0, 1});
    meshRenderer->materials = std::move(materials);
  }
}

engine::Task Light_Flicker::Flicker() {
  co_await engine::Wait(waitTime);
  flickerCount = DrawFlashCount();
  waitTime = DrawPause();
  if (light) light->SetEnabled(true);
  for (int i = 0; i < flickerCount; ++i) {
    const float d = delayBetweenFlickers;
    // A delay of 0.08 gives 0.04 to 0.12 s, used for both the dark and the lit half of this flash.
    const float r = engine::Random::Range(d - d / 2, d + d / 2);
    co_await engine::Wait(r);
    SetLit(false);
    co_await engine::Wait(r);
    SetLit(true);
  }
  // Clearing isFlicking takes effect here, after the current pause and burst have finished.
  if (isFlicking)
    StartSequence(Flicker());
  else if (light)
    light->intensity = startIntesity;
}

}  // namespace Varkhold
