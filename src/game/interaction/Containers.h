// Drawers, cabinets, chests and boxes: the containers the use action opens, and the box the
// player carries.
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

  void Interact();
};

class Cabinet_Script final : public engine::Component {
 public:
  bool isOpened = false;
  engine::Ref<engine::GameObject> itemInCabinet;

  static void Register(engine::TypeBuilder<Cabinet_Script>& t);

  void Open();
};

class Chest_Script final : public engine::Component {
 public:
  bool isOpened = false;
  engine::Ref<engine::GameObject> Cover;
  engine::Ref<engine::Collider> collider;
  engine::Ref<engine::GameObject> Lock;
  engine::Ref<engine::GameObject> itemInChest;

  static void Register(engine::TypeBuilder<Chest_Script>& t);
};

class Box_Script final : public engine::Component {
 public:
  bool isHolding = false;
  engine::Ref<engine::Rigidbody> rigidbody;

  static void Register(engine::TypeBuilder<Box_Script>& t);

  void Interact();
};

}  // namespace Varkhold
