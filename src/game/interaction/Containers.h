// Drawers, cabinets, chests and boxes: the containers the use action opens, and the box the
// player carries.
//
// - The item inside a drawer, cabinet or chest has its collider switched off before the first
//   frame, so it can be neither aimed at nor entered until its container frees it: 1 s after a
//   drawer or cabinet opens, or when the chest's padlock is solved (Lock_Manager).
// - A drawer only plays its clip when opening; closing it just marks it closed.
// - A cabinet opens once, then stops being an interactable.
// - One box is carried at a time (HeroPlayer_Script::isHoldingBox).
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Task.h"

namespace Varkhold {

class Blink_Effect;

class Drawer_Script final : public engine::Component {
 public:
  bool isOpened = false;
  bool isLocked = false;
  int KeyID_ToOpen = 0;
  float LastTimeTry = 0;
  engine::Ref<engine::GameObject> itemInDrawer;

  static void Register(engine::TypeBuilder<Drawer_Script>& t);

  void Start() override;

  void Interact();
  // Frees the item inside 1 s after opening and switches the glow (if any) off.
  engine::Task ActivateInsideCollider(engine::Ref<Blink_Effect> glow);
};

class Cabinet_Script final : public engine::Component {
 public:
  bool isOpened = false;
  engine::Ref<engine::GameObject> itemInCabinet;

  static void Register(engine::TypeBuilder<Cabinet_Script>& t);

  void Start() override;

  void Open();
  // Frees the item inside 1 s after opening, switches the glow off and removes this component.
  engine::Task ActivateInsideCollider(engine::Ref<Blink_Effect> glow);
};

class Chest_Script final : public engine::Component {
 public:
  bool isOpened = false;
  engine::Ref<engine::GameObject> Cover;  // its clip player holds "Chest_Cover_Open"
  engine::Ref<engine::Collider> collider;
  engine::Ref<engine::GameObject> Lock;  // the padlock (Lock_Manager), inactive at start
  engine::Ref<engine::GameObject> itemInChest;

  static void Register(engine::TypeBuilder<Chest_Script>& t);

  void Start() override;
};

class Box_Script final : public engine::Component {
 public:
  bool isHolding = false;
  engine::Ref<engine::Rigidbody> rigidbody;

  static void Register(engine::TypeBuilder<Box_Script>& t);

  void Awake() override;

  // Picks the box up in front of the camera, or puts the carried one down.
  void Interact();

 private:
  void PickUp();
  void PutDown();
};

}  // namespace Varkhold
