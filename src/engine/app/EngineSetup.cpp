#include "engine/app/EngineSetup.h"

#include "engine/app/Demo.h"
#include "engine/app/Runtime.h"
#include "engine/content/TypeRegistry.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"

namespace engine {

// One line a module: each registers its own component types.
void RegisterEngineTypes() {
  auto& registry = TypeRegistry::Global();
  registry.Add<Spinner>("Spinner");
  registry.Add<Heartbeat>("Heartbeat");
  RegisterRenderTypes();
}

// One line a module: each adds its systems to the runtime.
void InstallEngineSystems(Runtime& runtime) {
  InstallDevice(runtime);
  InstallInput(runtime);
  InstallRender(runtime);
}

}  // namespace engine
