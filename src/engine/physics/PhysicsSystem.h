// PhysicsSystem: the engine service that runs the physical world.
//
// Each fixed step (after FixedUpdate) it picks up moved and changed colliders and bodies,
// steps the simulation, writes dynamic bodies back to their transforms and reports trigger
// entries and exits. The queries of Physics.h and the character controller use the world of
// the running system. One system per Runtime.
#pragma once

#include <memory>

#include "engine/app/System.h"

namespace engine {

class Runtime;
class PhysicsWorld;

class PhysicsSystem final : public System {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;
  void OnPhysicsStep(float fixedDeltaTime) override;

  PhysicsWorld& World() { return *world_; }

 private:
  std::unique_ptr<PhysicsWorld> world_;
};

// Registers the collider, rigid body and character controller types.
void RegisterPhysicsTypes();
// Adds the PhysicsSystem to the runtime.
void InstallPhysics(Runtime& runtime);

}  // namespace engine
