#include "game/weapons/PistolAmmo_Script.h"

namespace Varkhold {

// Taking a box does nothing yet: the rounds and the reload come with the pistol.
void PistolAmmo_Script::GrabIt() {}

}  // namespace Varkhold
