/*
 * Checks how the inventory carousel opens, turns, and uses or drops the selected entry. Each test
 * launches the level first, adds items where it needs them, then works the panel through the HUD
 * and the inventory manager. Results are read back from the scene: what is shown, the carousel's
 * yaw, the name label, the hero's state and the time scale. Opening freezes game time and selects
 * entry 0, so a test that reopens the panel has to turn to its entry again.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "game/interaction/ItemFixture.h"
#include "game/weapons/Base_Ball_Bat_Script.h"
#include "game/weapons/Pistol_Script.h"

namespace {

using item_testing::ItemFixture;
using Varkhold::ItemType;

class Carrying : public ItemFixture {
 protected:
  // Carried items named item0, item1...; `kinds` gives their kinds in order.
  void Carry(const std::vector<ItemType>& kinds) {
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      auto& item = MakeItem(kinds[i], "item" + std::to_string(i));
      if (kinds[i] == ItemType::Key) item.gameObject.AddComponent<Varkhold::Key_Script>()->KeyID = 7;
      Inventory().Add_Item(item.gameObject);
    }
  }
  void Carry(int count) { Carry(std::vector<ItemType>(static_cast<std::size_t>(count), ItemType::MedKit)); }
  std::string Name() { return Object("Text_Current_Object_Name")->GetComponent<engine::Text>()->text; }
  // Rounds away float noise and folds angles from -360 up into [0, 360), so callers may compare
  // exactly: -45 becomes 315, and 359.99 rounds to 360, then folds to 0.
  float Yaw() {
    const float y = Object("carousel")->transform.LocalEulerAngles().y;
    return std::fmod(std::round(y) + 360.0f, 360.0f);
  }
  bool Open() { return Inventory().isInventoryOpened; }
};

// A run of turns starting at entry 0, with the expected result. Each entry adds 45 degrees, so yaw
// is index times 45: 7 gives 315 and 2 gives 90.
struct TurnCase {
  const char* label;
  int count;
  std::string turns;  // L = Go_Left, R = Go_Right
  int index;
  float yaw;
};

class Carousel : public Carrying, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(Carousel, TurnsFortyFiveDegreesAStepAndWrapsOnlyWhenFull) {
  const TurnCase& c = GetParam();
  LaunchItems();
  Carry(c.count);
  Hud().Click_Inventory();
  // No frame is stepped between the turns or before the checks, so index, yaw and label must be up
  // to date as soon as each call returns.
  for (char turn : c.turns) turn == 'L' ? Inventory().Go_Left() : Inventory().Go_Right();
  EXPECT_EQ(Inventory().CurrentItemIndex, c.index);
  EXPECT_EQ(Yaw(), c.yaw);
  EXPECT_EQ(Name(), "item" + std::to_string(c.index));
}

// With all eight slots filled, L from 0 wraps to 7 and the next R returns to 0. With fewer entries
// the ends stop the turn: seven items and L stay at 0, and RRR over three goes 1, 2, 2.
INSTANTIATE_TEST_SUITE_P(Turns, Carousel,
                         ::testing::Values(TurnCase{"FullLeftFromFirst", 8, "L", 7, 315},
                                           TurnCase{"FullRightFromLast", 8, "LR", 0, 0},
                                           TurnCase{"FullRoundTrip", 8, "RRRRRRRR", 0, 0},
                                           TurnCase{"SevenLeftFromFirst", 7, "L", 0, 0},
                                           TurnCase{"ThreeRightAtTheEnd", 3, "RRR", 2, 90},
                                           TurnCase{"ThreeBack", 3, "RRL", 1, 45}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Carrying, OpeningStopsTimeAndStartsAtTheFirstEntryUnrotated) {
  LaunchItems();
  Hud().Click_Inventory();
  EXPECT_FALSE(Shown("Button_Inventory_Use")) << "nothing to use";
  Hud().Click_Inventory();

  Carry(3);
  Hud().Click_Inventory();
  EXPECT_TRUE(Open());
  EXPECT_EQ(engine::Time::TimeScale(), 0);
  EXPECT_TRUE(Shown("carousel"));
  EXPECT_FALSE(Shown("Panel_GameUI"));
  EXPECT_FALSE(Shown("hands"));
  EXPECT_TRUE(Shown("Button_Inventory_Use"));
  for (int i = 0; i < 3; ++i) {
    engine::GameObject& entry = *Inventory().ItemsInInventory[static_cast<std::size_t>(i)];
    EXPECT_TRUE(entry.ActiveSelf());
    EXPECT_VEC3_NEAR(entry.transform.LocalPosition(),
                     Object("slot" + std::to_string(i))->transform.LocalPosition(), 1e-5f);
  }
  // Leaves the selection at entry 2 before closing, so the checks after reopening prove a reset to
  // 0 and not just an untouched index.
  Inventory().Go_Right();
  Inventory().Go_Right();
  Hud().Click_Inventory();
  EXPECT_FALSE(Open());
  EXPECT_EQ(engine::Time::TimeScale(), 1);
  EXPECT_FALSE(Shown("carousel"));
  EXPECT_TRUE(Shown("Panel_GameUI"));
  EXPECT_TRUE(Shown("hands"));
  EXPECT_FALSE(Inventory().ItemsInInventory[0]->ActiveSelf());

  Hud().Click_Inventory();
  EXPECT_EQ(Inventory().CurrentItemIndex, 0);
  EXPECT_EQ(Yaw(), 0);
  EXPECT_EQ(Name(), "item0");
}

TEST_F(Carrying, AMedicalKitAtFullHealthIsKeptAndTheInventoryStaysOpen) {
  LaunchItems();
  Carry({ItemType::MedKit});
  Hud().Click_Inventory();
  Inventory().Use_Item();
  EXPECT_TRUE(Open());
  EXPECT_EQ(Inventory().ItemsInInventory.size(), 1u);
  EXPECT_EQ(Hero().Health, 100);

  // The kit refused at 100 is now accepted and adds 50, so 40 becomes 90.
  Hero().Health = 40;
  // Taken before the use, because the list is empty afterwards and the test still has to see the
  // object destroyed.
  engine::Ref<engine::GameObject> kit = Inventory().ItemsInInventory[0];
  Inventory().Use_Item();
  EXPECT_EQ(Hero().Health, 90);
  EXPECT_FALSE(Open());
  EXPECT_TRUE(Inventory().ItemsInInventory.empty());
  world->Step();
  EXPECT_FALSE(kit);
}

TEST_F(Carrying, AKeyUsedStaysCarriedAndDroppingItHidesTheKeyHand) {
  LaunchItems();
  Carry({ItemType::MedKit, ItemType::Key});
  Hud().Click_Inventory();
  Inventory().Go_Right();
  Inventory().Use_Item();
  EXPECT_FALSE(Open());
  EXPECT_EQ(Hero().currentKeyIdinHands, 7);
  EXPECT_EQ(Inventory().ItemsInInventory.size(), 2u);
  Seconds(0.35);
  EXPECT_TRUE(Shown("handKey"));

  // Reopening selects entry 0 again, so one step right is needed to reach the key at index 1.
  Hud().Click_Inventory();
  Inventory().Go_Right();
  engine::GameObject* key = Inventory().ItemsInInventory[1].Get();
  Inventory().Drop_Item();
  EXPECT_FALSE(Shown("handKey"));
  EXPECT_EQ(Hero().currentKeyIdinHands, 7);
  EXPECT_FALSE(Carries(key));
  EXPECT_EQ(Inventory().ItemsInInventory.size(), 1u);
  EXPECT_FALSE(Open());
}

// The last field also tells the state before the drop: true means the pistol is the weapon in hand
// and the bat is off.
struct DropCase {
  const char* label;
  ItemType inHand;
  bool pistolPutAway;
};

class DropPistol : public Carrying, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropPistol, PutsThePistolAwayOnlyWhenItIsInHand) {
  level_testing::LevelSetup setup;
  setup.rules = {{"controllerType", "Mobile"}};
  LaunchItems(setup);
  engine::GameObject* weapons = world->World().CreateObject("Weapons");
  auto* pistol = weapons->AddComponent<Varkhold::Pistol_Script>();
  auto* bat = weapons->AddComponent<Varkhold::Base_Ball_Bat_Script>();
  Carry({ItemType::Pistol, ItemType::BaseBallStick});
  Hud().Click_Inventory();
  if (GetParam().inHand == ItemType::BaseBallStick) Inventory().Go_Right();
  Inventory().Use_Item();
  Seconds(0.35);
  ASSERT_TRUE(Shown("Button_Hit"));
  const bool away = GetParam().pistolPutAway;
  ASSERT_EQ(pistol->IsEnabled(), away);
  ASSERT_EQ(bat->IsEnabled(), !away);

  // The panel opens at entry 0 in both cases, so with the bat in hand this drops a weapon that is
  // not in use.
  Hud().Click_Inventory();
  Inventory().Drop_Item();  // the first entry: the pistol
  EXPECT_FALSE(pistol->IsEnabled());
  EXPECT_EQ(bat->IsEnabled(), !away) << "the weapon in hand stays ready";
  EXPECT_FALSE(Shown("handPistol"));
  EXPECT_EQ(Shown("handBat"), !away);
  EXPECT_EQ(Shown("Button_Hit"), !away);
}

INSTANTIATE_TEST_SUITE_P(Hands, DropPistol,
                         ::testing::Values(DropCase{"PistolInHand", ItemType::Pistol, true},
                                           DropCase{"BatInHand", ItemType::BaseBallStick, false}),
                         [](const auto& info) { return std::string(info.param.label); });

class CarouselKeys : public Carrying, public ::testing::WithParamInterface<const char*> {};

TEST_P(CarouselKeys, TurnTheCarouselOnlyInKeyboardPlayAndTheSelectionSpinsWhileTimeRuns) {
  const std::string controller = GetParam();
  engine::InstallInput(world->Rt());
  level_testing::LevelSetup setup;
  setup.rules = {{"controllerType", controller}};
  LaunchItems(setup);
  Carry(3);
  Hud().Click_Inventory();
  auto tap = [&](engine::KeyCode key) {
    engine::InputFeed::KeyDown(key);
    world->Step();
    engine::InputFeed::KeyUp(key);
    world->Step();
  };
  tap(engine::KeyCode::D);
  tap(engine::KeyCode::D);
  tap(engine::KeyCode::A);
  EXPECT_EQ(Inventory().CurrentItemIndex, controller == "PcAndConsole" ? 1 : 0);

  engine::Transform& selected =
      Inventory().ItemsInInventory[static_cast<std::size_t>(Inventory().CurrentItemIndex)]->transform;
  const engine::Quaternion before = selected.LocalRotation();
  world->Step(10);
  // The dot product of two equal unit quaternions is 1, and a spin during the ten frames would
  // lower it.
  EXPECT_NEAR(glm::dot(before, selected.LocalRotation()), 1, 1e-6) << "time stands still";
  // Time is restarted without closing the panel, which keeps the entry active; one second then
  // turns it by about 50 degrees.
  engine::Time::SetTimeScale(1);
  Seconds(1);
  EXPECT_NEAR(std::fmod(selected.LocalEulerAngles().y + 360, 360), 50, 1.5);
}

INSTANTIATE_TEST_SUITE_P(Controllers, CarouselKeys, ::testing::Values("PcAndConsole", "Mobile"),
                         [](const auto& info) { return std::string(info.param); });

// Covers all three calls on an empty list: they must return without closing the panel or starting
// a drop.
TEST_F(Carrying, UseAndDropWithNothingSelectedDoNothing) {
  LaunchItems();
  Hud().Click_Inventory();
  Inventory().Use_Item();
  Inventory().Drop_Item();
  Inventory().Remove_Item();
  EXPECT_TRUE(Open());
  EXPECT_FALSE(Hud().isDroppingSomething);
}

}  // namespace
