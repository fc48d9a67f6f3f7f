#include "game/weapons/Base_Ball_Bat_Script.h"

namespace Varkhold {

// Only the single instance is wired so far; the pick-up and the swing come with the bat
// itself, and until then these operations do nothing.

void Base_Ball_Bat_Script::Awake() {
  Instance = this;
}

void Base_Ball_Bat_Script::Grabbed() {}

void Base_Ball_Bat_Script::Hit() {}

}  // namespace Varkhold
