// Inventory_Manager: the items the player carries (keys, medical kits, weapons), shown as a
// carousel of eight slots while the game is stopped.
#pragma once

#include <vector>

#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace Varkhold {

class Inventory_Manager final : public engine::Component {
 public:
  static inline engine::Ref<Inventory_Manager> Instance;

  std::vector<engine::Ref<engine::GameObject>> ItemsInInventory;
  std::vector<engine::Ref<engine::Transform>> Slots;
  engine::Ref<engine::GameObject> SlotContainer;
  int CurrentItemIndex = 0;
  bool isInventoryOpened = false;

  static void Register(engine::TypeBuilder<Inventory_Manager>& t);

  bool Has_Inventory_Room() const;
  void Add_Item(engine::GameObject& item);
  void Remove_Item();
  void Show_Inventory();
  void Use_Item();
  void Drop_Item();
  void Go_Left();
  void Go_Right();
  void RotateObjectByAmount(float amount);
};

}  // namespace Varkhold
