/*
 * Switches a light or particle effect off and on through timed sequences. Two flags steer it:
 * Basla holds FlickIt up for the burst, FlickeringLight holds isFlickering for its whole run, and
 * Update polls both to decide whether to start the next flicker. The switching itself goes through
 * SetLit.
 */
#include "game/atmosphere/Flickable_Object.h"

#include "engine/base/Random.h"
#include "engine/content/FieldCodec.h"

namespace Varkhold {

namespace {
constexpr float kRangeDivisor = 1.5f;
constexpr float kBurstSeconds = 1;
constexpr float kShortestPhase = 0.01f;
constexpr float kLongestPhase = 0.2f;
}  // namespace

void Flickable_Object::Register(engine::TypeBuilder<Flickable_Object>& t) {
  using F = Flickable_Object;
  t.Field("isFlickering", &F::isFlickering)
      .Field("timeDelay", &F::timeDelay)
      .Field("light", &F::light)
      .Field("particle", &F::particle)
      .Field("FlickIt", &F::FlickIt)
      .Op("FlickerNow", &F::FlickerNow)
      .OpFn("Basla", engine::ArgKind::None, [](F& f, const engine::OpArg&) { f.StartSequence(f.Basla()); })
      .OpFn("FlickeringLight", engine::ArgKind::None,
            [](F& f, const engine::OpArg&) { f.StartSequence(f.FlickeringLight()); });
}

void Flickable_Object::Start() {
  light = GetComponent<engine::Light>();
  if (light) light->range /= kRangeDivisor;
  particle = GetComponent<engine::ParticleSystem>();
}

void Flickable_Object::Update() {
  // Testing isFlickering keeps flickers from overlapping. One that starts just before FlickIt
  // drops still runs to its end.
  if (FlickIt && !isFlickering) StartSequence(FlickeringLight());
}

void Flickable_Object::OnDisable() {
  // Deactivating the object drops a flicker halfway: without this the light would stay dark
  // and no flicker would ever start again.
  if (!isFlickering) return;
  isFlickering = false;
  SetLit(true);
}

// The light wins when both are set, and the particle effect is then left alone; with neither,
// nothing happens.
void Flickable_Object::SetLit(bool lit) {
  if (light) {
    light->SetEnabled(lit);
  } else if (particle) {
    if (lit)
      particle->Play();
    else
      particle->Stop();
  }
}

engine::Task Flickable_Object::FlickeringLight() {
  isFlickering = true;
  SetLit(false);
  timeDelay = engine::Random::Range(kShortestPhase, kLongestPhase);
  co_await engine::Wait(timeDelay);
  SetLit(true);
  // Drawn afresh, so 0.05 s dark may be followed by 0.15 s lit. The flag stays up through the lit
  // phase, or the next flicker would darken the light at once.
  timeDelay = engine::Random::Range(kShortestPhase, kLongestPhase);
  co_await engine::Wait(timeDelay);
  isFlickering = false;
}

engine::Task Flickable_Object::Basla() {
  FlickIt = true;
  co_await engine::Wait(kBurstSeconds);
  FlickIt = false;
}

void Flickable_Object::FlickerNow() {
  StartSequence(Basla());
}

}  // namespace Varkhold
