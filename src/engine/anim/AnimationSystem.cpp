/*
 * Steps clip players and animators once per animation phase, skipping those that are inactive,
 * disabled or being destroyed, and registers both component types. Deltas are read from the
 * current runtime's clock and narrowed to float.
 */
#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/app/Runtime.h"
#include "engine/content/TypeRegistry.h"

namespace engine {

void AnimationSystem::OnAnimation() {
  const Clock& clock = Runtime::Current().clock;
  auto dt = static_cast<float>(clock.deltaTime);
  auto unscaled = static_cast<float>(clock.unscaledDeltaTime);
  // Nothing here creates or destroys components, so the lists hold still while we walk them.
  for (Animation* a : AllAnimations())
    if (a->IsActiveAndEnabled() && !a->IsDestroying()) a->Advance(dt);
  // Animators go second, so where both write one transform the animator's pose stands.
  for (Animator* a : AllAnimators())
    if (a->IsActiveAndEnabled() && !a->IsDestroying())
      a->Evaluate(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : dt);
}

void RegisterAnimationTypes() {
  auto& registry = TypeRegistry::Global();
  registry.Add<Animation>("Animation");
  registry.Add<Animator>("Animator");
}

AnimationSystem& InstallAnimation(Runtime& runtime) {
  return runtime.AddSystem<AnimationSystem>();
}

}  // namespace engine
