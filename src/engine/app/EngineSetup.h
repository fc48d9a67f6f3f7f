// Start-up of the engine layer: its component types and its systems.
#pragma once

namespace engine {

class Runtime;

// Registers every engine component type (colliders, lights, UI elements, ...).
void RegisterEngineTypes();
// Adds the engine systems the program runs with (physics, rendering, audio, input, ...),
// chosen by the runtime's configuration (headless or windowed, options).
void InstallEngineSystems(Runtime& runtime);

}  // namespace engine
