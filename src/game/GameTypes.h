// Registers every component type of the game with the engine's type registry.
#pragma once

namespace Varkhold {

void RegisterGameTypes();

}  // namespace Varkhold
