// A level for the item and inventory tests: the level fixture's player, HUD and audio, plus
// an inventory with its eight-slot carousel, a hold gauge, and physics for trigger volumes.
// Items are made in code next to the player; the camera is untagged so that the HUD's use ray
// leaves the interactable to the trigger volumes and the tests.
#pragma once

#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/interaction/Item_Script.h"
#include "game/level/Inventory_Manager.h"
#include "game/level/LevelFixture.h"

namespace item_testing {

using level_testing::json;
using Varkhold::Item_Script;
using Varkhold::ItemType;

class ItemFixture : public level_testing::LevelFixture {
 protected:
  void LaunchItems(level_testing::LevelSetup setup = {}) {
    engine::InstallPhysics(world->Rt());
    AddInventory(setup);
    Launch(setup);
    Object("camera")->tag = "Untagged";
    Seconds(0.6);  // past the spacing that follows the level's start
  }

  // An item of `kind` 30 units away from the player, counting its designer event.
  Item_Script& MakeItem(ItemType kind, const std::string& name = "item") {
    engine::GameObject* go = world->World().CreateObject(name);
    go->tag = "Item";
    go->transform.SetPosition({0, 1, 30});
    auto* item = go->AddComponent<Item_Script>();
    item->itemType = kind;
    item->Name = name;
    item->eventToInvokeWhenInteract.AddListener([this, name] { events.push_back(name); });
    return *item;
  }

  // Uses the item once the spacing since the previous use has passed.
  void UseLater(Item_Script& item) {
    Seconds(0.55);
    item.Interact();
  }

  Varkhold::Inventory_Manager& Inventory() { return *Varkhold::Inventory_Manager::Instance; }
  bool Carries(const engine::GameObject* go) {
    for (const auto& entry : Inventory().ItemsInInventory)
      if (entry.Get() == go) return true;
    return false;
  }
  std::string Warning() { return Object("WarningLabel")->GetComponent<engine::Text>()->text; }
  engine::Image& Gauge() { return *Object("gauge")->GetComponent<engine::Image>(); }

  std::vector<std::string> events;
};

}  // namespace item_testing
