// The animation system: in the frame's animation phase, advances every enabled clip player and
// animator on an active object (game time; unscaled time for animators that ask for it).
#pragma once

#include "engine/app/System.h"

namespace engine {

class Runtime;

class AnimationSystem final : public System {
 public:
  void OnAnimation() override;
};

void RegisterAnimationTypes();
AnimationSystem& InstallAnimation(Runtime& runtime);

}  // namespace engine
