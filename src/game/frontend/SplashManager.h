// SplashManager: holds the splash on screen for 14 s of game time, then loads the main menu.
// Leaving the scene earlier drops the pending load with it.
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/scene/Component.h"

namespace Varkhold {

class SplashManager final : public engine::Component {
 public:
  static constexpr float kSplashSeconds = 14;

  static void Register(engine::TypeBuilder<SplashManager>& t);

  void Start() override;

  void LoadMainMenu();
};

}  // namespace Varkhold
