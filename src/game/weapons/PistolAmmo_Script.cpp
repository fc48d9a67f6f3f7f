/*
 * Moves a box's rounds into the pistol's reserve once, then removes the box after a short delay.
 */
#include "game/weapons/PistolAmmo_Script.h"

#include "engine/app/Runtime.h"
#include "engine/content/FieldCodec.h"
#include "game/frontend/AudioManager.h"
#include "game/weapons/Pistol_Script.h"

namespace Varkhold {

void PistolAmmo_Script::Register(engine::TypeBuilder<PistolAmmo_Script>& t) {
  t.Field("AmmoCount", &PistolAmmo_Script::AmmoCount)
      .Field("isGrabbed", &PistolAmmo_Script::isGrabbed)
      .Op("GrabIt", &PistolAmmo_Script::GrabIt);
}

void PistolAmmo_Script::GrabIt() {
  Pistol_Script* pistol = Pistol_Script::Instance.Get();
  if (isGrabbed || !pistol) return;
  pistol->AmmoTotal += AmmoCount;
  if (AudioManager* audio = AudioManager::Instance.Get()) audio->Play_Item_Grab();
  // The box outlives this call by kRemoveAfter, so the flag stops a second use from adding the
  // rounds again.
  isGrabbed = true;
  pistol->ShowAmmo();
  // Ignored while a check runs.
  if (pistol->AmmoInMag == 0) pistol->CheckAmmo(0);
  engine::Destroy(&gameObject, kRemoveAfter);
}

}  // namespace Varkhold
