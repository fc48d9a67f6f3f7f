// Door_Script and Door_Script1: hinged doors, possibly locked and opened by the matching key
// in the player's hands. A door finds its partner leaf within 4 m; the second variant swings
// its partner with it.
#pragma once

#include "engine/anim/Animation.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Task.h"

namespace Varkhold {

class Door_Script final : public engine::Component {
 public:
  bool isLocked = false;
  bool giveLockMessage = false;
  bool isOpened = false;
  int KeyID_ToOpen = 0;
  engine::Ref<engine::Animation> animation;
  bool leftDoor = false;
  float LastTimeTry = 0;

  static void Register(engine::TypeBuilder<Door_Script>& t);

  void TryToOpen();
  engine::Task OpenTheDoor();
  void UnlockAndOpen();
};

class Door_Script1 final : public engine::Component {
 public:
  bool isLocked = false;
  bool giveLockMessage = false;
  bool isOpened = false;
  int KeyID_ToOpen = 0;
  engine::Ref<engine::Animation> animation;
  bool leftDoor = false;
  float LastTimeTry = 0;

  static void Register(engine::TypeBuilder<Door_Script1>& t);

  void TryToOpen();
  engine::Task OpenTheDoor();
  void UnlockAndOpen();
};

}  // namespace Varkhold
