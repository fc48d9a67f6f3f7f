#include "game/GameTypes.h"

namespace Varkhold {

void RegisterGameTypes() {
  // Gameplay components register here as they are written.
}

}  // namespace Varkhold
