#include "engine/app/EngineSetup.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/app/Demo.h"
#include "engine/app/Runtime.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/TypeRegistry.h"

namespace engine {

// One line a module: each registers its own component types.
void RegisterEngineTypes() {
  auto& registry = TypeRegistry::Global();
  registry.Add<Spinner>("Spinner");
  registry.Add<Heartbeat>("Heartbeat");
  RegisterAudioTypes();
  RegisterAnimationTypes();
}

// One line a module: each adds its systems to the runtime.
void InstallEngineSystems(Runtime& runtime) {
  InstallAudio(runtime);
  InstallAnimation(runtime);
}

}  // namespace engine
