#include "game/enemies/Demon_Script.h"

namespace Varkhold {

// Demons take no damage yet: their behaviour comes with the demon itself, and until then these
// operations do nothing.

void Demon_Script::GetDamageByFlashlight(float) {}

void Demon_Script::GetDamageByPistolOrBaseBallStick(float) {}

}  // namespace Varkhold
