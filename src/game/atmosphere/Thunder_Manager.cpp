/*
 * Sets off lightning and thunder at random gaps. Update waits until ThunderPeriod has passed since
 * LastThunderTime, then starts Flashing, plays a random clip and draws the next gap from the range
 * that Start, DecreaseVolume or IncreaseVolume set last.
 */
#include "game/atmosphere/Thunder_Manager.h"

#include "engine/base/Random.h"
#include "engine/content/FieldCodec.h"
#include "engine/time/Time.h"

namespace Varkhold {

void Thunder_Manager::Register(engine::TypeBuilder<Thunder_Manager>& t) {
  using T = Thunder_Manager;
  t.Field("testLight", &T::testLight)
      .Field("anonymousWaitTime", &T::anonymousWaitTime)
      .Field("maxWaitTime", &T::maxWaitTime)
      .Field("LastThunderTime", &T::LastThunderTime)
      .Field("ThunderPeriod", &T::ThunderPeriod)
      .Field("ThunderPeriodMin", &T::ThunderPeriodMin)
      .Field("ThunderPeriodMax", &T::ThunderPeriodMax)
      .Field("thunderSounds", &T::thunderSounds)
      .Field("audioSource", &T::audioSource)
      .Field("count", &T::count)
      .Op("DecreaseVolume", &T::DecreaseVolume)
      .Op("IncreaseVolume", &T::IncreaseVolume);
}

void Thunder_Manager::Start() {
  // A light on this object replaces the one set in the scene.
  if (auto* own = GetComponent<engine::Light>()) testLight = own;
  // Drawn before the range is overwritten below; the other order would lose the scene's values.
  ThunderPeriod = engine::Random::Range(ThunderPeriodMin, ThunderPeriodMax);
  ThunderPeriodMin = 10;
  ThunderPeriodMax = 30;
}

void Thunder_Manager::Update() {
  const float now = engine::Time::GameTime();
  if (now <= LastThunderTime + ThunderPeriod) return;
  LastThunderTime = now;
  count = engine::Random::Range(3, 7);
  StartSequence(Flashing(count));
  if (audioSource && !thunderSounds.empty()) {
    // The upper bound is inclusive, hence the - 1: three clips give 0 to 2.
    audioSource->clip = thunderSounds[engine::Random::Range(0, static_cast<int>(thunderSounds.size()) - 1)];
    audioSource->Play();
  }
  ThunderPeriod = engine::Random::Range(ThunderPeriodMin, ThunderPeriodMax);
}

engine::Task Thunder_Manager::Flashing(int toggles) {
  for (int left = toggles; left > 0; --left) {
    co_await engine::Wait(engine::Random::Range(anonymousWaitTime, maxWaitTime));
    // Tested after each wait, as the light may have gone meanwhile.
    if (!testLight) co_return;
    testLight->SetEnabled(!testLight->IsEnabled());
  }
  // From dark, three toggles end lit, so the light is switched off explicitly.
  if (testLight) testLight->SetEnabled(false);
}

void Thunder_Manager::DecreaseVolume() {
  if (audioSource) audioSource->volume = 0.15f;
  // The gap already drawn stays; the new range counts from the next thunder on.
  ThunderPeriodMin = 30;
  ThunderPeriodMax = 60;
}

void Thunder_Manager::IncreaseVolume() {
  if (audioSource) audioSource->volume = 1;
  ThunderPeriodMin = 10;
  ThunderPeriodMax = 30;
}

}  // namespace Varkhold
