/*
 * Exercises what one use of an item does to the object, the hero, the inventory and the HUD, and
 * when a use is refused. The parameterised test builds an item with the components its kind needs,
 * calls Interact once, runs a frame and compares the object's fate with a table row. The remaining
 * tests follow longer paths: the spacing between uses, a full inventory, dropping and taking
 * again, and the trigger volume. The listener that MakeItem adds fills `events`, which shows
 * whether the designer event fired.
 */
#include <gtest/gtest.h>

#include "game/atmosphere/Blink_Effect.h"
#include "game/interaction/Containers.h"
#include "game/interaction/Door_Script.h"
#include "game/interaction/Hide_Script.h"
#include "game/interaction/ItemFixture.h"
#include "game/interaction/Note_Script.h"
#include "game/weapons/Base_Ball_Bat_Script.h"
#include "game/weapons/FlashLight_Script.h"
#include "game/weapons/PistolAmmo_Script.h"
#include "game/weapons/Pistol_Script.h"

namespace {

using item_testing::ItemFixture;
using Varkhold::ItemType;

// The fate of the object after one use. Stays means active and not in the inventory; Stored means
// inactive under the carousel; Carried is the ladder, which hangs from the camera and is held by
// Carrying_Ladder.
enum class After { Stays, Destroyed, DestroyedIn2s, Stored, Carried };

// `label` names the object, selects the chest or ladder variant in AddCompanions, and becomes the
// test name. `event` says whether the designer event is expected.
struct KindCase {
  const char* label;
  ItemType kind;
  bool event;
  After after;
};

class ItemKinds : public ItemFixture, public ::testing::WithParamInterface<KindCase> {
 protected:
  // The companions a kind needs; the chest and ladder variants pick theirs by label.
  void AddCompanions(Varkhold::Item_Script& item, const std::string& label) {
    engine::GameObject& go = item.gameObject;
    switch (item.itemType) {
      case ItemType::Door:
        go.AddComponent<Varkhold::Door_Script>();
        break;
      case ItemType::Door1:
        go.AddComponent<Varkhold::Door_Script1>();
        break;
      case ItemType::Key:
        go.AddComponent<Varkhold::Key_Script>()->KeyID = 7;
        break;
      case ItemType::Note:
        go.AddComponent<Varkhold::Note_Script>();
        break;
      case ItemType::Cabinet:
        go.AddComponent<Varkhold::Cabinet_Script>();
        break;
      case ItemType::Ladder:
        // The comparison is evaluated first and then stored in isPut: only the row labelled
        // `ladder already set up` starts with true, and that ladder is expected to stay where it
        // is without an event.
        go.AddComponent<Varkhold::Ladder_Script>()->isPut = label == "ladder already set up";
        go.AddComponent<engine::SphereCollider>()->isTrigger = true;
        go.AddComponent<engine::BoxCollider>();
        break;
      case ItemType::WoodToBreak:
        // Starts kinematic so that the later check, that breaking the plank hands it to physics,
        // has a change to see.
        go.AddComponent<engine::Rigidbody>()->isKinematic = true;
        go.AddComponent<engine::BoxCollider>();
        go.AddComponent<Varkhold::Blink_Effect>();
        break;
      case ItemType::Chest:
        // A chest with Hide_Script instead of Chest_Script is a hiding place; the padlock and the
        // trigger sphere exist only for the other variant.
        if (label == "chest to hide in") {
          go.AddComponent<Varkhold::Hide_Script>();
        } else {
          auto* chest = go.AddComponent<Varkhold::Chest_Script>();
          engine::GameObject* lock = world->World().CreateObject("Padlock");
          // Hidden at first, as a use of the chest must show it; the test takes finding it by name
          // as the proof.
          lock->SetActive(false);
          chest->Lock = lock;
          go.AddComponent<engine::SphereCollider>()->isTrigger = true;
        }
        break;
      case ItemType::Drawer:
        go.AddComponent<Varkhold::Drawer_Script>();
        break;
      case ItemType::Box:
        go.AddComponent<Varkhold::Box_Script>();
        break;
      case ItemType::Bed:
        go.AddComponent<Varkhold::Hide_Script>();
        break;
      case ItemType::ItemToMaintain:
        go.AddComponent<Varkhold::ItemTo_MaintainScript>();
        break;
      case ItemType::PistolAmmo:
        go.AddComponent<Varkhold::PistolAmmo_Script>();
        break;
      default:
        break;
    }
  }
};

TEST_P(ItemKinds, UseFiresTheEventAndLeavesTheObjectAsItsKindSays) {
  const KindCase& c = GetParam();
  LaunchItems();
  engine::GameObject* weapons = world->World().CreateObject("Weapons");
  auto* pistol = weapons->AddComponent<Varkhold::Pistol_Script>();
  auto* bat = weapons->AddComponent<Varkhold::Base_Ball_Bat_Script>();
  // The ladder is expected to take over this anchor's world position and its 0.5 scale, so both
  // are set away from the defaults.
  engine::GameObject* anchor = world->World().CreateObject("LadderPoint");
  anchor->transform.SetParent(&Object("camera")->transform);
  anchor->transform.SetLocalPosition({0, -0.2f, 0.8f});
  anchor->transform.SetLocalScale({0.5f, 0.5f, 0.5f});
  Hero().LadderPointInCamera = anchor;
  auto* light = Object("handLight")->AddComponent<Varkhold::FlashLight_Script>();
  light->SetEnabled(false);
  Hero().FlashLight = light;

  Varkhold::Item_Script& item = MakeItem(c.kind, c.label);
  AddCompanions(item, c.label);
  engine::Ref<engine::GameObject> go = &item.gameObject;
  // Puts a warning on screen first, so that its absence after Interact shows that the use removed
  // it.
  Hud().ShowWarningPanel("stale");
  item.Interact();
  EXPECT_FALSE(Shown("Panel_WarningPanel")) << "an accepted use clears the warning";
  // Counted before the next frame, so the event has to fire inside Interact itself.
  EXPECT_EQ(events.size(), c.event ? 1u : 0u);
  // Destroyed objects go away when the frame runs, so the fate is judged only after this step.
  world->Step();

  switch (c.after) {
    case After::Stays:
      ASSERT_TRUE(go);
      EXPECT_TRUE(go->ActiveSelf());
      EXPECT_FALSE(Carries(go.Get()));
      break;
    case After::Destroyed:
      EXPECT_FALSE(go);
      break;
    case After::DestroyedIn2s:
      ASSERT_TRUE(go);
      // With its collider off and gravity on, the plank falls freely until it is removed; waiting
      // 2.05 seconds leaves a small margin over the two.
      EXPECT_FALSE(go->GetComponent<engine::BoxCollider>()->IsEnabled());
      EXPECT_FALSE(go->GetComponent<engine::Rigidbody>()->isKinematic);
      EXPECT_TRUE(go->GetComponent<engine::Rigidbody>()->useGravity);
      Seconds(2.05);
      EXPECT_FALSE(go);
      break;
    case After::Stored:
      ASSERT_TRUE(go);
      EXPECT_TRUE(Carries(go.Get()));
      EXPECT_FALSE(go->ActiveSelf());
      EXPECT_EQ(go->transform.Parent(), &Object("carousel")->transform);
      EXPECT_EQ(go->tag, "Item") << "an object without colliders keeps its tag";
      EXPECT_VEC3_NEAR(go->transform.LocalScale(), engine::Vector3(1.0f / 15), 1e-5f);
      break;
    case After::Carried:
      ASSERT_TRUE(go);
      EXPECT_EQ(Hero().Carrying_Ladder.Get(), go.Get());
      // The ladder becomes a child of the camera and not of the anchor, so it is the world
      // position that must match the anchor's.
      EXPECT_EQ(go->transform.Parent(), &Object("camera")->transform);
      EXPECT_VEC3_NEAR(go->transform.Position(), anchor->transform.Position(), 1e-4f);
      EXPECT_VEC3_NEAR(go->transform.LocalScale(), engine::Vector3(0.5f), 1e-5f);
      EXPECT_FALSE(go->GetComponent<engine::SphereCollider>()->IsEnabled());
      EXPECT_FALSE(go->GetComponent<engine::BoxCollider>()->IsEnabled());
      break;
  }

  switch (c.kind) {
    case ItemType::Key:
      EXPECT_EQ(Hero().Keys_Grabbed, std::vector<int>{7});
      EXPECT_TRUE(go->GetComponent<Varkhold::Key_Script>()->isGrabbed);
      break;
    case ItemType::Flashlight:
      EXPECT_TRUE(light->IsEnabled());
      EXPECT_TRUE(light->isGrabbed);
      break;
    case ItemType::Pistol:
      EXPECT_TRUE(pistol->IsEnabled());
      EXPECT_FALSE(bat->IsEnabled());
      EXPECT_TRUE(go->GetComponent<Varkhold::Item_Script>()->isGrabbedBefore);
      break;
    case ItemType::BaseBallStick:
      EXPECT_TRUE(bat->IsEnabled());
      EXPECT_FALSE(pistol->IsEnabled());
      break;
    case ItemType::Box:
      EXPECT_EQ(Varkhold::Item_Script::LastHeldBox.Get(), &item);
      break;
    case ItemType::Note:
      EXPECT_TRUE(go->GetComponent<Varkhold::Note_Script>()->isReading);
      break;
    case ItemType::Chest: {
      engine::GameObject* lock = world->World().Find("Padlock");
      if (std::string(c.label) == "chest to hide in") {
        EXPECT_EQ(lock, nullptr);
      } else {
        ASSERT_NE(lock, nullptr) << "the padlock shows";
        EXPECT_FALSE(go->GetComponent<engine::SphereCollider>()->IsEnabled());
      }
      break;
    }
    default:
      break;
  }
}

// Four rows expect no event: both doors, the inert item and the ladder that is already up. The put
// point keeps its event even though the hero carries no ladder.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, ItemKinds,
    ::testing::Values(KindCase{"door", ItemType::Door, false, After::Stays},
                      KindCase{"door1", ItemType::Door1, false, After::Stays},
                      KindCase{"flashlight", ItemType::Flashlight, true, After::Destroyed},
                      KindCase{"key", ItemType::Key, true, After::Stored},
                      KindCase{"note", ItemType::Note, true, After::Stays},
                      KindCase{"cabinet", ItemType::Cabinet, true, After::Stays},
                      KindCase{"ladder", ItemType::Ladder, true, After::Carried},
                      KindCase{"ladder already set up", ItemType::Ladder, false, After::Stays},
                      KindCase{"plank", ItemType::WoodToBreak, true, After::DestroyedIn2s},
                      KindCase{"put point without a ladder", ItemType::LadderPuttingArea, true, After::Stays},
                      KindCase{"padlocked chest", ItemType::Chest, true, After::Stays},
                      KindCase{"chest to hide in", ItemType::Chest, true, After::Stays},
                      KindCase{"inert", ItemType::None, false, After::Stays},
                      KindCase{"drawer", ItemType::Drawer, true, After::Stays},
                      KindCase{"box", ItemType::Box, true, After::Stays},
                      KindCase{"medkit", ItemType::MedKit, true, After::Stored},
                      KindCase{"pistol", ItemType::Pistol, true, After::Stored},
                      KindCase{"ammo", ItemType::PistolAmmo, true, After::Stays},
                      KindCase{"bat", ItemType::BaseBallStick, true, After::Stored},
                      KindCase{"bed", ItemType::Bed, true, After::Stays},
                      KindCase{"switch", ItemType::ItemToMaintain, true, After::Destroyed}),
    [](const ::testing::TestParamInfo<KindCase>& info) {
      // GoogleTest names allow no spaces, so only letters and digits are kept: `ladder already set
      // up` becomes `ladderalreadysetup`. Labels must stay distinct after this.
      std::string name;
      for (const char* p = info.param.label; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });

class Dispatch : public ItemFixture {};

TEST_F(Dispatch, AUseTooSoonAfterAnotherOrWithTheInventoryOpenIsIgnored) {
  LaunchItems();
  auto& first = MakeItem(ItemType::Cabinet, "first");
  auto& second = MakeItem(ItemType::Cabinet, "second");
  first.Interact();
  const float accepted = Hero().lastInteractionTime;
  // At 0.4 s the use is refused. Another 0.12 s makes 0.52 s since the accepted one, which is
  // enough; had the refused use restarted the wait, the next would come after only 0.12 s and be
  // refused too.
  Seconds(0.4);
  second.Interact();
  EXPECT_EQ(events, std::vector<std::string>{"first"});
  EXPECT_EQ(Hero().lastInteractionTime, accepted) << "an ignored use does not move the spacing";
  Seconds(0.12);
  second.Interact();
  EXPECT_EQ(events, (std::vector<std::string>{"first", "second"}));

  Hud().Click_Inventory();
  Seconds(1);  // real time: the game time stands still while the inventory is open
  first.Interact();
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(Dispatch, AFullInventoryLeavesTheKeyWhereItIs) {
  LaunchItems();
  // Eight items fill the carousel. They go in through Add_Item, so no event is recorded and
  // `events` can be checked for being empty.
  for (int i = 0; i < 8; ++i) Inventory().Add_Item(MakeItem(ItemType::MedKit).gameObject);
  auto& key = MakeItem(ItemType::Key, "key");
  auto* id = key.gameObject.AddComponent<Varkhold::Key_Script>();
  id->KeyID = 3;
  key.Interact();
  EXPECT_TRUE(Shown("Panel_WarningPanel"));
  EXPECT_EQ(Warning(), "No room in Inventory");
  // A refused key leaves nothing half done: no grabbed flag, no id in Keys_Grabbed, no event and
  // no new parent.
  EXPECT_FALSE(id->isGrabbed);
  EXPECT_TRUE(Hero().Keys_Grabbed.empty());
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(key.gameObject.ActiveSelf());
  EXPECT_EQ(key.gameObject.transform.Parent(), nullptr);
  EXPECT_EQ(Inventory().ItemsInInventory.size(), 8u);

  UseLater(MakeItem(ItemType::None));
  EXPECT_FALSE(Shown("Panel_WarningPanel")) << "the next accepted use clears the warning";
}

TEST_F(Dispatch, ADroppedItemComesBackFullSizeTaggedAndPhysicalAndIsKnownAsPickedUpBefore) {
  LaunchItems();
  auto& pistol = MakeItem(ItemType::Pistol, "pistol");
  engine::GameObject& go = pistol.gameObject;
  // Starting from scale 2 shows that a drop sets the scale to 1 and does not restore the one the
  // object had.
  go.transform.SetLocalScale({2, 2, 2});
  auto* solid = go.AddComponent<engine::BoxCollider>();
  auto* body = go.AddComponent<engine::Rigidbody>();
  auto* glow = go.AddComponent<Varkhold::Blink_Effect>();

  EXPECT_FALSE(pistol.isGrabbedBefore);
  pistol.Interact();
  ASSERT_TRUE(Carries(&go));
  EXPECT_TRUE(pistol.isGrabbedBefore);
  EXPECT_EQ(go.tag, "Untagged");
  EXPECT_FALSE(solid->IsEnabled());
  EXPECT_TRUE(body->isKinematic);
  EXPECT_FALSE(body->useGravity);
  EXPECT_EQ(glow->speed, 0);

  Hud().Click_Inventory();
  Inventory().Drop_Item();
  EXPECT_FALSE(Carries(&go));
  EXPECT_FALSE(Inventory().isInventoryOpened);
  EXPECT_TRUE(go.ActiveSelf());
  EXPECT_EQ(go.transform.Parent(), nullptr);
  EXPECT_VEC3_NEAR(go.transform.LocalScale(), engine::Vector3(1), 1e-6f);
  EXPECT_EQ(go.tag, "Item");
  EXPECT_TRUE(solid->IsEnabled());
  EXPECT_FALSE(body->isKinematic);
  EXPECT_TRUE(body->useGravity);
  EXPECT_EQ(glow->speed, 2);
  const engine::Transform& player = Hero().transform;
  // One unit ahead of the player and one up. It is read before a frame runs, because gravity is on
  // again and would move the item.
  EXPECT_VEC3_NEAR(go.transform.Position(), player.Position() + player.Forward() + player.Up(), 1e-4f);
  EXPECT_TRUE(Hud().isDroppingSomething);
  Seconds(1.05);
  EXPECT_FALSE(Hud().isDroppingSomething);

  UseLater(pistol);
  EXPECT_TRUE(Carries(&go));
  EXPECT_TRUE(pistol.isGrabbedBefore) << "a pistol dropped and taken again is no second pistol";
}

TEST_F(Dispatch, TheTriggerVolumeTracksThePlayerOnly) {
  LaunchItems();
  auto& item = MakeItem(ItemType::Cabinet);
  auto* volume = item.gameObject.AddComponent<engine::SphereCollider>();
  volume->isTrigger = true;
  volume->radius = 1.5f;
  item.transform.SetPosition({0, 1, 1});
  world->Step(2);
  EXPECT_TRUE(item.playerInRange);
  EXPECT_FALSE(Hero().currentInteractable) << "in range is not yet aimed at";
  // Set by hand, because being in range does not do it; the last check needs a value that leaving
  // can clear.
  Hero().currentInteractable = &item;

  engine::GameObject* crate = world->World().CreateObject("crate");
  // Only 0.2 units from the volume's centre, well inside its 1.5 radius; gravity is off so the
  // crate stays there until it is moved away.
  crate->transform.SetPosition({0, 1, 1.2f});
  crate->AddComponent<engine::BoxCollider>();
  crate->AddComponent<engine::Rigidbody>()->useGravity = false;
  world->Step(2);
  crate->transform.SetPosition({0, 1, 40});
  world->Step(2);
  EXPECT_TRUE(item.playerInRange) << "another body leaving is not the player";

  // Here the item moves away and the player stays; the exit must clear both the flag and the
  // current interactable.
  item.transform.SetPosition({0, 1, 30});
  world->Step(2);
  EXPECT_FALSE(item.playerInRange);
  EXPECT_FALSE(Hero().currentInteractable);
}

}  // namespace
