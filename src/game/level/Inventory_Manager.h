// Inventory_Manager: the items the player carries (keys, medical kits, weapons), shown as a
// carousel of eight slots while the game is stopped.
//
// - One per level scene, reached through `Instance`.
// - Entry i of ItemsInInventory sits in slot i. A carried item is a real scene object:
//   inactive, physics off, parented to SlotContainer and shrunk to 1/15 of its size.
// - Opening and closing go through GameCanvas::Click_Inventory, which calls Show_Inventory.
#pragma once

#include <vector>

#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Task.h"

namespace Varkhold {

class Item_Script;

class Inventory_Manager final : public engine::Component {
 public:
  static inline engine::Ref<Inventory_Manager> Instance;
  static constexpr int kCapacity = 8;

  std::vector<engine::Ref<engine::GameObject>> ItemsInInventory;
  std::vector<engine::Ref<engine::Transform>> Slots;
  engine::Ref<engine::GameObject> SlotContainer;
  int CurrentItemIndex = 0;
  bool isInventoryOpened = false;

  static void Register(engine::TypeBuilder<Inventory_Manager>& t);

  // Whether the level's inventory is open; false in a scene without one.
  static bool IsOpen();

  void Awake() override;
  void Update() override;

  bool Has_Inventory_Room() const;
  void Add_Item(engine::GameObject& item);
  // Destroys the selected item (a medical kit used, a key that opened its lock).
  void Remove_Item();
  // Opens the carousel when closed, closes it when open.
  void Show_Inventory();
  void Use_Item();
  void Drop_Item();
  void Go_Left();
  void Go_Right();
  void RotateObjectByAmount(float amount);
  engine::Task DroppingSomething();

 private:
  engine::GameObject* Selected() const;
  void PlaceAtSlot(int index);
  void ShowSelectedName();
  void Close();
};

}  // namespace Varkhold
