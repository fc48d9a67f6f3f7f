// Item_Script: what the player can act on. It names the object's kind, dispatches the use
// action to the kind's companion component (or performs a pickup itself), tracks whether the
// player stands in the object's trigger volume and runs the press-and-hold use.
//
// - Range comes from a trigger collider on the same object: the player's collider (tagged
//   "Player") entering it puts the player in range. The item is usable while he is in range
//   and the HUD's use ray meets a solid collider of this same object (parents are not
//   searched); GameCanvas::CheckForInteractable decides that.
// - Interact refuses a use within 0.5 s of the previous accepted one, for every item alike.
// - The companion a kind needs (a door's Door_Script, a key's Key_Script...) is a content
//   requirement checked when the scene loads; the dispatcher does not test for it.
//
// Key_Script, ItemTo_MaintainScript and Horror_Item are the small data components that go
// with items: a key's identifier, a press-and-hold duration, and the marker of frightening
// props that scares measure their distance to.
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
  // The box most recently used; the use button puts it down while a box is carried.
  static inline engine::Ref<Item_Script> LastHeldBox;

  ItemType itemType = ItemType::None;
  std::string Name;
  bool playerInRange = false;
  InteractionType interactionType = InteractionType::Grab;
  engine::Event eventToInvokeWhenInteract;
  bool isGrabbedBefore = false;
  engine::SequenceHandle holdRoutine = 0;  // the running HoldToMaintainRoutine, 0 for none
  engine::Ref<engine::Image> imageToFill;

  static void Register(engine::TypeBuilder<Item_Script>& t);

  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  void Interact();
  void StartHoldUse();
  void StopHoldUse();
  engine::Task HoldToMaintainRoutine();
  // Out of the physical world while the inventory holds the object, and back when dropped.
  void DeactivateCollidersAndRigidbody();
  void ActivateCollidersAndRigidbody();

 private:
  bool HasInventoryRoom();
  void PickUpLadder();
  void KnockDownPlank();
  void UseChest();
  void FireEvent() { eventToInvokeWhenInteract.Invoke(); }
};

class Key_Script final : public engine::Component {
 public:
  int KeyID = 0;  // matched against the KeyID_ToOpen of doors and drawers
  bool isGrabbed = false;
  static void Register(engine::TypeBuilder<Key_Script>& t);
};

class ItemTo_MaintainScript final : public engine::Component {
 public:
  float durationForMaintain = 0;  // seconds the use button must be held
  static void Register(engine::TypeBuilder<ItemTo_MaintainScript>& t);
};

class Horror_Item final : public engine::Component {};

}  // namespace Varkhold
