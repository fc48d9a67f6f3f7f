// UseButtonMobile: the handler of the HUD's use button. Lets a carried box go, or else uses the
// interactable in reach. Bound to the button in the scene.
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"

class UseButtonMobile final : public engine::Component {
 public:
  static void Register(engine::TypeBuilder<UseButtonMobile>& t);

  void OnUseButtonPressed();
  // The same press without a button (the keyboard's use key).
  static void Press();
};
