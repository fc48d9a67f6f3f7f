#include "game/weapons/MuzzleFlash.h"

#include "engine/content/FieldCodec.h"
#include "engine/time/Time.h"

namespace Varkhold {

void MuzzleFlash::Register(engine::TypeBuilder<MuzzleFlash>& t) {
  t.Field("light", &MuzzleFlash::light)
      .Field("seconds", &MuzzleFlash::seconds)
      .Field("intensity", &MuzzleFlash::intensity)
      .Op("Flash", &MuzzleFlash::Flash);
}

// A flash cut short by the hands being put away must not stay lit.
void MuzzleFlash::OnDisable() {
  if (light) light->SetEnabled(false);
}

void MuzzleFlash::Flash() {
  if (!light || !gameObject.ActiveInHierarchy()) return;
  StopSequence(fading_);
  fading_ = StartSequence(DieAway());
}

engine::Task MuzzleFlash::DieAway() {
  light->SetEnabled(true);
  for (float t = 0; t < seconds && light; t += engine::Time::DeltaTime()) {
    light->intensity = intensity * (1 - t / seconds);
    co_await engine::NextFrame();
  }
  if (light) light->SetEnabled(false);
}

}  // namespace Varkhold
