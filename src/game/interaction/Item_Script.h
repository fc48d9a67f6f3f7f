// Item_Script: what the player can act on. It names the object's kind, dispatches the use
// action to the kind's companion component (or performs a pickup itself), tracks whether the
// player stands in the object's trigger volume and runs the press-and-hold use.
#pragma once

#include <string>

#include "engine/content/Event.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Task.h"
#include "engine/ui/Image.h"
#include "game/core/GameEnums.h"

namespace Varkhold {

class Item_Script final : public engine::Component {
 public:
  static inline engine::Ref<Item_Script> LastHeldBox;

  ItemType itemType = ItemType::None;
  std::string Name;
  bool playerInRange = false;
  InteractionType interactionType = InteractionType::Grab;
  engine::Event eventToInvokeWhenInteract;
  bool isGrabbedBefore = false;
  engine::Ref<engine::Image> imageToFill;

  static void Register(engine::TypeBuilder<Item_Script>& t);

  void Interact();
  void StartHoldUse();
  void StopHoldUse();
  engine::Task HoldToMaintainRoutine();
  void DeactivateCollidersAndRigidbody();
  void ActivateCollidersAndRigidbody();
};

class Key_Script final : public engine::Component {
 public:
  int KeyID = 0;
  bool isGrabbed = false;
  static void Register(engine::TypeBuilder<Key_Script>& t);
};

}  // namespace Varkhold
