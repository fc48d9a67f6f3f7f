// PistolAmmo_Script: a box of pistol rounds lying in the level. Taking it adds its rounds to
// the pistol's reserve, even before the pistol itself is found, and removes the box.
//
// - In a level without a pistol the rounds have nowhere to go: the box stays where it is.
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace Varkhold {

class PistolAmmo_Script final : public engine::Component {
 public:
  static constexpr float kRemoveAfter = 0.25f;  // seconds

  int AmmoCount = 7;       // rounds in the box
  bool isGrabbed = false;  // already taken

  static void Register(engine::TypeBuilder<PistolAmmo_Script>& t);

  // Called by the box's interactable when the player uses it.
  void GrabIt();
};

}  // namespace Varkhold
