#include "engine/app/EngineSetup.h"

#include "engine/app/Demo.h"
#include "engine/app/Runtime.h"
#include "engine/content/TypeRegistry.h"
#include "engine/services/Services.h"

namespace engine {

// One line a module: each registers its own component types.
void RegisterEngineTypes() {
  auto& registry = TypeRegistry::Global();
  registry.Add<Spinner>("Spinner");
  registry.Add<Heartbeat>("Heartbeat");
  RegisterServiceTypes();
}

// One line a module: each adds its systems to the runtime.
void InstallEngineSystems(Runtime& runtime) {
  InstallServices(runtime);
}

}  // namespace engine
