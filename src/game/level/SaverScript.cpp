/*
 * Writes the checkpoint rank to the preferences: a SavingIndex of 3 replaces a stored 2, while a
 * stored 3 or 4 returns early, so a repeat visit writes nothing.
 */
#include "game/level/SaverScript.h"

#include "engine/content/FieldCodec.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/Prefs.h"
#include "game/core/PrefKeys.h"

namespace Varkhold {

void SaverScript::Register(engine::TypeBuilder<SaverScript>& t) {
  t.Field("SavingIndex", &SaverScript::SavingIndex);
}

void SaverScript::OnTriggerEnter(engine::Collider& other) {
  const int stored = engine::Prefs::GetInt(PrefKeys::SavingIndex, PrefKeys::SavingIndexNone);
  if (stored >= SavingIndex || !other.CompareTag("Player")) return;
  engine::Prefs::SetInt(PrefKeys::SavingIndex, SavingIndex);
  engine::Prefs::Save();
}

}  // namespace Varkhold
