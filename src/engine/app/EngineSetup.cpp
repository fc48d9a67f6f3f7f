#include "engine/app/EngineSetup.h"

#include "engine/app/Demo.h"
#include "engine/app/Runtime.h"
#include "engine/content/TypeRegistry.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// One line a module: each registers its own component types.
void RegisterEngineTypes() {
  auto& registry = TypeRegistry::Global();
  registry.Add<Spinner>("Spinner");
  registry.Add<Heartbeat>("Heartbeat");
  RegisterUiTypes();
  RegisterTweenTypes();
}

// One line a module: each adds its systems to the runtime.
void InstallEngineSystems(Runtime& runtime) {
  InstallTweens(runtime);
  InstallUi(runtime);
}

}  // namespace engine
