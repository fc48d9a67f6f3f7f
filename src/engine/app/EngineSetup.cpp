#include "engine/app/EngineSetup.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/app/Demo.h"
#include "engine/app/Runtime.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/TypeRegistry.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// One line a module: each registers its own component types.
void RegisterEngineTypes() {
  auto& registry = TypeRegistry::Global();
  registry.Add<Spinner>("Spinner");
  registry.Add<Heartbeat>("Heartbeat");
  RegisterPhysicsTypes();
  RegisterNavTypes();
  RegisterRenderTypes();
  RegisterAudioTypes();
  RegisterAnimationTypes();
  RegisterUiTypes();
  RegisterTweenTypes();
  RegisterServiceTypes();
}

// One line a module: each adds its systems to the runtime. Systems run their frame hooks in this
// order, so input comes first and rendering last.
void InstallEngineSystems(Runtime& runtime) {
  InstallDevice(runtime);
  InstallInput(runtime);
  InstallPhysics(runtime);
  InstallNavigation(runtime);
  InstallAudio(runtime);
  InstallAnimation(runtime);
  InstallTweens(runtime);
  InstallUi(runtime);
  InstallPointerInput(runtime);
  InstallServices(runtime);
  InstallRender(runtime);
}

}  // namespace engine
