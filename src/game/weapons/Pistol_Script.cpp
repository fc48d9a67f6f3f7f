#include "game/weapons/Pistol_Script.h"

namespace Varkhold {

// Only the single instance is wired so far; shooting, pick-ups and reloads come with the
// pistol itself, and until then these operations do nothing.

void Pistol_Script::Awake() {
  Instance = this;
}

void Pistol_Script::Grabbed(bool) {}

void Pistol_Script::Fire() {}

void Pistol_Script::CheckAmmo(float) {}

}  // namespace Varkhold
