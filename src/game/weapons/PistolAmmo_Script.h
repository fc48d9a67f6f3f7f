// PistolAmmo_Script: a box of pistol rounds lying in the level. Taking it adds its rounds to
// the pistol's reserve, even before the pistol itself is found, and removes the box.
#pragma once

#include "engine/scene/GameObject.h"

namespace Varkhold {

class PistolAmmo_Script final : public engine::Component {
 public:
  int AmmoCount = 7;       // rounds in the box
  bool isGrabbed = false;  // already taken

  // Called by the box's interactable when the player uses it.
  void GrabIt();
};

}  // namespace Varkhold
