/*
 * Lights a shot's flash and fades it over `seconds`; Flash restarts the DieAway sequence, and
 * OnDisable darkens whatever it leaves lit.
 */
#include "game/weapons/MuzzleFlash.h"

#include "engine/content/FieldCodec.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace Varkhold {

void MuzzleFlash::Register(engine::TypeBuilder<MuzzleFlash>& t) {
  t.Field("light", &MuzzleFlash::light)
      .Field("flare", &MuzzleFlash::flare)
      .Field("seconds", &MuzzleFlash::seconds)
      .Field("intensity", &MuzzleFlash::intensity)
      .Op("Flash", &MuzzleFlash::Flash);
}

// A flash cut short by the hands being put away must not stay lit.
void MuzzleFlash::OnDisable() {
  if (light) light->SetEnabled(false);
  if (flare) flare->SetActive(false);
}

void MuzzleFlash::Flash() {
  if (!gameObject.ActiveInHierarchy()) return;
  // The old fade must go first, or it would dim and switch off the new flash.
  StopSequence(fading_);
  flareRoll_ += 137.5f;
  if (flare) flare->transform.SetLocalEulerAngles({0, 0, flareRoll_});
  fading_ = StartSequence(DieAway());
}

engine::Task MuzzleFlash::DieAway() {
  if (light) light->SetEnabled(true);
  if (flare) flare->SetActive(true);
  // With 0.07 seconds, intensity 4 and 0.02-second frames, the light goes 4, 2.86, 1.71, 0.57; the
  // flare goes out at 0.04, past the half at 0.035.
  for (float t = 0; t < seconds; t += engine::Time::DeltaTime()) {
    if (light) light->intensity = intensity * (1 - t / seconds);
    if (flare && t > seconds / 2) flare->SetActive(false);
    co_await engine::NextFrame();
  }
  if (light) light->SetEnabled(false);
  if (flare) flare->SetActive(false);
}

}  // namespace Varkhold
