#include "game/level/Inventory_Manager.h"

namespace Varkhold {

void Inventory_Manager::Register(engine::TypeBuilder<Inventory_Manager>&) {}
bool Inventory_Manager::Has_Inventory_Room() const {
  return ItemsInInventory.size() < 8;
}
void Inventory_Manager::Add_Item(engine::GameObject&) {}
void Inventory_Manager::Remove_Item() {}
void Inventory_Manager::Show_Inventory() {}
void Inventory_Manager::Use_Item() {}
void Inventory_Manager::Drop_Item() {}
void Inventory_Manager::Go_Left() {}
void Inventory_Manager::Go_Right() {}
void Inventory_Manager::RotateObjectByAmount(float) {}

}  // namespace Varkhold
