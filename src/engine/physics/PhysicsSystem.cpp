/*
 * Connects the physical world to the engine and lets scene data spell layer masks as numbers or
 * names. Installing adds a system that owns the world, hands it the bodies and colliders already
 * in the scene, then forwards each fixed step to it. Type registration is a separate call.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/app/Runtime.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMaskCodec.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void FieldCodec<LayerMask>::Read(const nlohmann::json& j, LayerMask& v, LoadContext& ctx) {
  auto addName = [&](const nlohmann::json& name) {
    if (!name.is_string()) return ctx.Error("expected a layer name, got " + JsonKind(name));
    int layer = LayerMask::NameToLayer(name.get<std::string>());
    if (layer < 0)
      return ctx.Error("unknown layer \"" + name.get<std::string>() + "\"; name one from build.json");
    v.value |= 1 << layer;
  };
  // Both 4294967295 and -1 end up as -1, every layer; a refused number leaves v as it was.
  if (j.is_number_integer()) {
    // The 32 bits, given signed or unsigned; anything wider is refused rather than cut.
    if (long long bits = 0; detail::ReadInteger(j, INT32_MIN, UINT32_MAX, "layer mask", bits, ctx))
      v.value = static_cast<int>(static_cast<std::uint32_t>(bits));
    return;
  }
  // Names replace the earlier mask instead of adding to it, so an empty list selects no layer.
  // Names on layers 3 and 5 give 8 | 32 = 40.
  v.value = 0;
  if (j.is_string()) return addName(j);
  if (!j.is_array())
    return ctx.Error("expected a layer mask (a number, a layer name or a list of names), got " + JsonKind(j));
  for (std::size_t i = 0; i < j.size(); ++i) {
    LoadContext::Segment seg(ctx, i);
    addName(j[i]);
  }
}

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<PhysicsWorld>()) {
  // Colliders made before the system joined the world.
  if (Runtime* rt = Runtime::TryCurrent()) {
    // Bodies go first, so a solid collider on the same object can join its body's compound shape
    // as soon as it is added.
    for (Rigidbody* body : rt->world.FindObjectsOfType<Rigidbody>()) world_->Add(*body);
    for (Collider* collider : rt->world.FindObjectsOfType<Collider>()) world_->Add(*collider);
  }
}

// Defined here because unique_ptr needs the complete PhysicsWorld to delete it, and the header
// only declares that class.
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::OnPhysicsStep(float fixedDeltaTime) {
  world_->Step(fixedDeltaTime);
}

void RegisterPhysicsTypes() {
  auto& registry = TypeRegistry::Global();
  registry.Add<Collider>("Collider");
  registry.Add<BoxCollider>("BoxCollider");
  registry.Add<SphereCollider>("SphereCollider");
  registry.Add<CapsuleCollider>("CapsuleCollider");
  registry.Add<MeshCollider>("MeshCollider");
  registry.Add<Rigidbody>("Rigidbody");
  registry.Add<CharacterController>("CharacterController");
}

void InstallPhysics(Runtime& runtime) {
  // PhysicsWorld asserts that no other world is active, so install this once per running Runtime.
  runtime.AddSystem<PhysicsSystem>();
}

}  // namespace engine
