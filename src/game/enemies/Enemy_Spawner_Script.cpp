#include "game/enemies/Enemy_Spawner_Script.h"

namespace Varkhold {

// Only the single instance is wired so far; spawning comes with the spawner itself, and until
// then it makes no demons.
void Enemy_Spawner_Script::Awake() {
  Instance = this;
}

}  // namespace Varkhold
