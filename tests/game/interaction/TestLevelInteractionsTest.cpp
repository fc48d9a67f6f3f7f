// The shipped test level played through its real components and physics: the player is put
// beside an object, looks at it (the HUD's use ray picks it), and uses it through the use
// button's handler and the HUD's buttons, as a player would.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Engine.h"
#include "engine/app/EngineSetup.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/hud/GameCanvas.h"
#include "game/interaction/Containers.h"
#include "game/interaction/Door_Script.h"
#include "game/interaction/Hide_Script.h"
#include "game/interaction/Item_Script.h"
#include "game/interaction/Lock_Manager.h"
#include "game/level/HeroPlayer_Script.h"
#include "game/level/Inventory_Manager.h"
#include "game/movement/Camera_Look.h"
#include "game/movement/UseButtonMobile.h"
#include "game/weapons/FlashLight_Script.h"
#include "support/TestWorld.h"

namespace {

using engine::Vector3;
using Varkhold::Door_Script;
using Varkhold::HeroPlayer_Script;
using Varkhold::Inventory_Manager;

// Reads a whole file below the source assets folder. The stream's state is not checked, so a path
// that can't be opened gives an empty string rather than an error here.
std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(VARKHOLD_SOURCE_ASSETS) + "/" + relative);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each test gets its own world, built in SetUp and dropped in TearDown, so a key taken or a door
// opened in one test is unknown to the next. The usual order in a test is StandAndLookAt, then an
// ASSERT on Aimed, then Use: without the check in between, a use that hit nothing would show up
// only later as a puzzling failure.
class TestLevelPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::LogSink::SetStdout(false);
    // The level alone, with the shipped tags and layers.
    auto build = nlohmann::json::parse(ReadSource("build.json"));
    // With the list cut down to one scene, index 0 is the test level, which is what Load(0) below
    // relies on.
    build["scenes"] = {"scenes/TestLevel.json"};
    world = std::make_unique<testing_support::TestWorld>(build.dump(), 0.02);
    world->WriteScene("TestLevel", ReadSource("scenes/TestLevel.json"));
    for (const char* shared : {"AudioManager", "SettingsPanel"})
      world->WriteTemplate(shared, ReadSource(std::string("templates/") + shared + ".json"));
    // The demon arena's template, and the clips its body moves by.
    world->WriteTemplate("Demon", ReadSource("templates/Demon.json"));
    // The clips keep their file names under animations/, the same relative path they have in the
    // source assets. All assets are written before the level is loaded.
    for (const auto& file :
         std::filesystem::directory_iterator(std::string(VARKHOLD_SOURCE_ASSETS) + "/animations"))
      world->Assets().Write("animations/" + file.path().filename().string(),
                            ReadSource("animations/" + file.path().filename().string()));
    engine::InstallEngineSystems(world->Rt());
    world->Load(0);
    world->Step();
    world->StepSeconds(1.1);  // past the spacing of attempts that follows the start
  }
  void TearDown() override {
    // The world goes first, while the log is still off standard output, so whatever is logged
    // during its destruction stays out of the test report.
    world.reset();
    engine::LogSink::SetStdout(true);
  }

  // Searches the world's objects by id, inactive ones included: a taken key is still found and
  // reports ActiveSelf() false. Null means that no such object is left, which the tests use as
  // proof that something was used up. Ask again after each step that may destroy the object
  // instead of keeping the pointer.
  engine::GameObject* Object(const std::string& id) const {
    for (engine::GameObject* go : world->World().Objects())
      if (go->id == id) return go;
    return nullptr;
  }
  // The object must exist and carry a T. A function that returns a reference can't use ASSERT, so
  // a missing object only has its id recorded here before the dereference; check with Object first
  // where absence is possible.
  template <class T>
  T& Get(const std::string& id) const {
    engine::GameObject* go = Object(id);
    EXPECT_NE(go, nullptr) << id;
    return *go->GetComponent<T>();
  }
  HeroPlayer_Script& Hero() { return *HeroPlayer_Script::Instance; }
  Varkhold::GameCanvas& Hud() { return *Varkhold::GameCanvas::Instance; }
  Inventory_Manager& Inventory() { return *Inventory_Manager::Instance; }
  // Compares object ids, not the names shown to the player, and skips empty entries in the list.
  bool Carries(const std::string& id) {
    for (const auto& entry : Inventory().ItemsInInventory)
      if (entry && entry->id == id) return true;
    return false;
  }

  // Puts the player's feet-centre at `at` (the body stands 1 unit above the floor) and turns
  // the view onto `target`, letting the look settle and the HUD's ray pick what it sees.
  void StandAndLookAt(Vector3 at, Vector3 target) {
    Hero().transform.SetPosition(at);
    world->Step(2);
    auto& look = *Varkhold::Camera_Look::Instance;
    // The angles are worked out from the eye, 0.7 above the body's centre: a body at height 1
    // looks from 1.7.
    const Vector3 eye = at + Vector3(0, 0.7f, 0);
    const Vector3 d = target - eye;
    // Yaw is measured from +z towards +x, so a target straight ahead along +z gives 0. For the
    // door key, the eye at (14.8, 1.7, -3.5) and the target at (15.5, 0.85, -2.5) give d = (0.7,
    // -0.85, 1), hence a yaw of about 35 degrees.
    look.h = glm::degrees(std::atan2(d.x, d.z));
    // Pitch is positive downwards, hence the minus sign. In the same example the flat distance is
    // about 1.22 and the drop 0.85, which gives about +35 degrees.
    look.v = -glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
    world->StepSeconds(1.0);
  }
  // The use button (or the keyboard's use key) once the spacing since the last use passed.
  void Use() {
    world->StepSeconds(0.6);
    UseButtonMobile::Press();
    // Only one step follows the press, so callers see the state right after the use, before
    // delayed effects such as the swing of a door's leaves.
    world->Step();
  }
  // False also when the ray picks nothing. The id is that of the object holding the interactable
  // component.
  bool Aimed(const std::string& id) {
    return Hero().currentInteractable && Hero().currentInteractable->gameObject.id == id;
  }
  // The HUD's bag button, then the inventory panel's use button.
  void TakeIntoHands() {
    Get<engine::Button>("Button_Inventory").onClick.Invoke();
    EXPECT_TRUE(Inventory().isInventoryOpened);
    Get<engine::Button>("Button_Inventory_Use").onClick.Invoke();
    EXPECT_FALSE(Inventory().isInventoryOpened);
    world->StepSeconds(0.5);  // the hands switch over
  }
  // A full click with a step after each half, so that the press and the release fall in different
  // frames.
  void ReleasePointer() {
    engine::InputFeed::MouseButtonDown(0);
    world->Step();
    engine::InputFeed::MouseButtonUp(0);
    world->Step();
  }

  std::unique_ptr<testing_support::TestWorld> world;
};

TEST_F(TestLevelPlay, TheKeyGoesThroughTheInventoryIntoTheHandsAndOpensBothLeaves) {
  StandAndLookAt({14.8f, 1, -3.5f}, {15.5f, 0.85f, -2.5f});
  ASSERT_TRUE(Aimed("doorKey"));
  Use();
  EXPECT_TRUE(Carries("doorKey"));
  // Taking the key only deactivates it. The object stays in the world as the inventory's entry
  // until a lock consumes it, which is checked further down.
  EXPECT_FALSE(Object("doorKey")->ActiveSelf());

  Get<engine::Button>("Button_Inventory").onClick.Invoke();
  EXPECT_TRUE(Inventory().isInventoryOpened);
  EXPECT_TRUE(Object("SlotContainer")->ActiveSelf());
  EXPECT_EQ(Get<engine::Text>("Text_Current_Object_Name").text, "Room Key");
  Get<engine::Button>("Button_Inventory_Use").onClick.Invoke();
  EXPECT_FALSE(Inventory().isInventoryOpened);
  world->StepSeconds(0.5);  // the hands switch over
  EXPECT_TRUE(Object("handKey")->ActiveSelf());
  EXPECT_EQ(Hero().currentKeyIdinHands, 1);

  StandAndLookAt({7.0f, 1, 18.8f}, {7.0f, 1.2f, 20});
  ASSERT_TRUE(Aimed("doorA_L"));
  Use();
  // Only the left leaf was used; the right one has to be unlocked along with it.
  auto& left = Get<Door_Script>("doorA_L");
  auto& right = Get<Door_Script>("doorA_R");
  EXPECT_FALSE(left.isLocked);
  EXPECT_FALSE(right.isLocked);
  EXPECT_FALSE(left.isOpened || right.isOpened) << "the leaves wait before they swing";
  EXPECT_FALSE(Object("handKey")->ActiveSelf());
  EXPECT_TRUE(Inventory().ItemsInInventory.empty());
  EXPECT_EQ(Object("doorKey"), nullptr) << "the key that opened its lock is used up";

  world->StepSeconds(0.5);
  EXPECT_TRUE(left.isOpened);
  EXPECT_TRUE(right.isOpened);
}

TEST_F(TestLevelPlay, HoldingTheSwitchUnlocksAndOpensTheFarDoorsAndLettingGoEarlyDoesNot) {
  StandAndLookAt({23.2f, 1, 15}, {24.8f, 1.3f, 15});
  ASSERT_TRUE(Aimed("holdSwitch"));
  auto& left = Get<Door_Script>("doorC_L");
  auto& right = Get<Door_Script>("doorC_R");
  // The on-screen use button's own press and release, as touch play drives them.
  ASSERT_TRUE(Object("UseButton")->ActiveSelf());
  auto& button = Get<engine::Button>("UseButton");

  button.onPointerDown.Invoke();
  world->StepSeconds(1.0);
  EXPECT_TRUE(Object("Image_HoldGauge")->ActiveSelf());
  EXPECT_LT(Get<engine::Image>("Image_HoldGauge").FillAmount(), 0.7f);
  button.onPointerUp.Invoke();
  // The hold of 1.0 s and this wait make 2.5 s, more than the 2.2 s that complete the hold below.
  // A timer that kept running after the release would have opened the doors by now.
  world->StepSeconds(1.5);
  EXPECT_TRUE(left.isLocked);
  EXPECT_FALSE(Object("Image_HoldGauge")->ActiveSelf());
  // The early release must leave the switch in place, since the second hold needs it.
  ASSERT_NE(Object("holdSwitch"), nullptr);

  button.onPointerDown.Invoke();
  // This hold starts from nothing and is never released: finishing it must by itself remove the
  // switch and free the player from the busy state.
  world->StepSeconds(2.2);
  EXPECT_EQ(Object("holdSwitch"), nullptr);
  EXPECT_FALSE(left.isLocked);
  EXPECT_FALSE(right.isLocked);
  EXPECT_FALSE(Hero().isHeroBusy);
  world->StepSeconds(0.6);
  EXPECT_TRUE(left.isOpened);
  EXPECT_TRUE(right.isOpened);
}

TEST_F(TestLevelPlay, ThePadlockOpensOnAStopAtItsMarkAndTheKeyInsideOpensTheDrawer) {
  StandAndLookAt({12, 1, 9.4f}, {12, 0.35f, 11});
  ASSERT_TRUE(Aimed("chest"));
  // The key's collider is off while the chest is shut, so the use ray can't pick the key before
  // the lock is open.
  EXPECT_FALSE(Get<engine::Collider>("drawerKey").IsEnabled());
  Use();
  ASSERT_TRUE(Object("padlock")->ActiveSelf());
  auto& lock = Get<Varkhold::Lock_Manager>("padlock");
  // The mark's angle is read from the scene object, so the test holds wherever the mark stands.
  const float mark = Object("padlockMark")->transform.LocalEulerAngles().z;

  // Writing the needle's angle directly spares the test from timing its sweep. The click that
  // follows is then judged as a stop 40 degrees away from the mark.
  lock.angle = mark + 40;  // well off the mark
  world->Step();
  ReleasePointer();
  EXPECT_TRUE(lock.isLocked);
  EXPECT_TRUE(Object("padlock")->ActiveSelf());

  world->StepSeconds(2.1);  // the needle is free again
  lock.angle = mark;
  world->Step();
  ReleasePointer();
  EXPECT_FALSE(lock.isLocked);
  EXPECT_FALSE(Object("padlock")->ActiveSelf());
  EXPECT_TRUE(Get<Varkhold::Chest_Script>("chest").isOpened);
  EXPECT_TRUE(Get<engine::Collider>("drawerKey").IsEnabled());

  // The same standing place as before, but the aim is 0.1 higher, so the ray now meets the key and
  // not the chest.
  StandAndLookAt({12, 1, 9.4f}, {12, 0.45f, 11});
  ASSERT_TRUE(Aimed("drawerKey"));
  Use();
  EXPECT_TRUE(Carries("drawerKey"));

  // The chest's key opens the desk drawer, which frees the page inside a second later.
  TakeIntoHands();
  StandAndLookAt({16.5f, 1, 9.6f}, {16.5f, 0.75f, 10.6f});
  ASSERT_TRUE(Aimed("drawer"));
  Use();
  EXPECT_TRUE(Get<Varkhold::Drawer_Script>("drawer").isOpened);
  // Opening the drawer consumes its key, as the door did with the room key.
  EXPECT_FALSE(Carries("drawerKey"));
  EXPECT_FALSE(Get<engine::Collider>("drawerNote").IsEnabled());
  world->StepSeconds(1.1);
  EXPECT_TRUE(Get<engine::Collider>("drawerNote").IsEnabled());
  StandAndLookAt({16.5f, 1, 9.3f}, {16.5f, 0.87f, 10.35f});
  ASSERT_TRUE(Aimed("drawerNote"));
  Use();
  EXPECT_TRUE(Object("Panel_Note")->ActiveSelf());
}

TEST_F(TestLevelPlay, HidingSwapsTheViewAndBothWaysOutBringThePlayerBack) {
  struct Case {
    const char* place;
    const char* camera;
    Vector3 stand, look;
    bool byHudButton;  // else by the use key, looking out of the hiding place
  };
  const Case cases[] = {{"bed", "bedCamera", {13.5f, 1, 25.6f}, {13.5f, 0.45f, 27.5f}, true},
                        {"hideChest", "hideChestCamera", {17.3f, 1, 26.0f}, {17.3f, 0.5f, 27.5f}, false}};
  // Both places are tried in one world, so the first way out has to restore the player fully or
  // the second case can't even aim.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    StandAndLookAt(c.stand, c.look);
    ASSERT_TRUE(Aimed(c.place));
    Use();
    EXPECT_TRUE(Hero().isHiding);
    // The player's whole object is switched off while hiding, yet its script must stay reachable
    // through Instance, as the checks here do.
    EXPECT_FALSE(Hero().gameObject.ActiveSelf());
    ASSERT_NE(engine::Camera::Main(), nullptr);
    EXPECT_EQ(engine::Camera::Main()->gameObject.id, c.camera);
    EXPECT_FALSE(Object("Panel_GameUI")->ActiveSelf());

    // The HUD button is invoked directly and has no wait of its own, unlike Use(), which adds
    // another 0.6 s in the other branch.
    world->StepSeconds(0.6);
    if (c.byHudButton) {
      Get<engine::Button>("Button_HideOut").onClick.Invoke();
      world->Step();
    } else {
      ASSERT_TRUE(Aimed(c.place)) << "the view from inside must find the hiding place again";
      Use();
    }
    EXPECT_FALSE(Hero().isHiding);
    EXPECT_TRUE(Hero().gameObject.ActiveSelf());
    EXPECT_FALSE(Object(c.camera)->ActiveSelf());
    EXPECT_EQ(engine::Camera::Main()->gameObject.id, "eye") << "the player's own view, under the camera look";
    EXPECT_TRUE(Object("Panel_GameUI")->ActiveSelf());
  }
}

TEST_F(TestLevelPlay, TheCarriedLadderIsSetUpAtItsSpotAndTheSpotGoes) {
  StandAndLookAt({22.5f, 1, 2.8f}, {22.5f, 0.1f, 4});
  ASSERT_TRUE(Aimed("ladder"));
  Use();
  // This pointer is kept for the whole test. That works because setting the ladder up removes its
  // two scripts but not the object itself.
  engine::GameObject* ladder = Object("ladder");
  EXPECT_EQ(Hero().Carrying_Ladder.Get(), ladder);
  EXPECT_EQ(ladder->transform.Parent(), &Object("camera")->transform);

  // Copied before the use, because the spot's object is destroyed by it and could not be asked for
  // its position afterwards.
  const Vector3 spot = Object("ladderPutPoint")->transform.Position();
  StandAndLookAt({22.5f, 1, 27.8f}, spot);
  ASSERT_TRUE(Aimed("ladderPutPoint"));
  Use();
  EXPECT_EQ(Hero().Carrying_Ladder.Get(), nullptr);
  EXPECT_EQ(Object("ladderPutPoint"), nullptr);
  EXPECT_EQ(ladder->transform.Parent(), nullptr);
  EXPECT_VEC3_NEAR(ladder->transform.Position(), spot, 1e-3f);
  // Without these two components the ladder is a plain object that can no longer be picked up or
  // carried.
  EXPECT_EQ(ladder->GetComponent<Varkhold::Item_Script>(), nullptr);
  EXPECT_EQ(ladder->GetComponent<Varkhold::Ladder_Script>(), nullptr);
  EXPECT_TRUE(ladder->GetComponent<engine::BoxCollider>()->IsEnabled());
}

// Each of the level's other interactables can be aimed at from beside it and answers the use.
TEST_F(TestLevelPlay, TheOtherInteractablesAnswerTheUseButtonWhereTheyStand) {
  struct Case {
    const char* id;
    Vector3 stand, look;
    std::function<void()> expect;
  };
  // The cases run in this order in one world, so each has to leave the player able to act: the
  // note is closed and the box put down again before the next one starts.
  const Case cases[] = {
      {"flashlightPickup",
       {6.8f, 1, -3.6f},
       {7.5f, 0.95f, -2.5f},
       [&] {
         EXPECT_EQ(Object("flashlightPickup"), nullptr);
         // A failed ASSERT leaves only this lambda; the loop still goes on to the next case.
         ASSERT_NE(Varkhold::FlashLight_Script::Instance.Get(), nullptr);
         EXPECT_TRUE(Varkhold::FlashLight_Script::Instance->isGrabbed);
         EXPECT_TRUE(Varkhold::FlashLight_Script::Instance->IsEnabled());
       }},
      {"note",
       {10.8f, 1, -3.6f},
       {11.5f, 0.85f, -2.5f},
       [&] {
         EXPECT_TRUE(Object("Panel_Note")->ActiveSelf());
         Hud().Hide_Note();
         EXPECT_FALSE(Object("Panel_Note")->ActiveSelf());
       }},
      {"box",
       {11.5f, 1, 3.9f},
       {11.5f, 0.3f, 5},
       [&] {
         EXPECT_TRUE(Hero().isHoldingBox);
         // The second use is made with the box in the hands and has to put it down.
         Use();
         EXPECT_FALSE(Hero().isHoldingBox);
       }},
      {"plank",
       {14.4f, 1, 5},
       {15.5f, 1, 5},
       [&] {
         // Using the plank hands it over to the physics at once; the object itself goes within the
         // next 2.1 s.
         EXPECT_FALSE(Get<engine::Rigidbody>("plank").isKinematic);
         world->StepSeconds(2.1);
         EXPECT_EQ(Object("plank"), nullptr);
       }},
      {"cabinet",
       {7.5f, 1, 9.6f},
       {7.5f, 1, 11},
       [&] {
         EXPECT_TRUE(Get<Varkhold::Cabinet_Script>("cabinet").isOpened);
         world->StepSeconds(1.1);
         // The aim lies 0.15 deeper than the one that opened the cabinet, so the ray goes past the
         // opened front to the kit inside.
         StandAndLookAt({7.5f, 1, 9.6f}, {7.5f, 1, 11.15f});
         ASSERT_TRUE(Aimed("cabinetMedKit"));
         Use();
         EXPECT_TRUE(Carries("cabinetMedKit"));
       }},
      {"drawer",
       {16.5f, 1, 9.6f},
       {16.5f, 0.75f, 10.6f},
       [&] {
         // The drawer's key is never taken in this test, so the use must answer with a warning and
         // leave the drawer shut.
         EXPECT_FALSE(Get<Varkhold::Drawer_Script>("drawer").isOpened);
         EXPECT_EQ(Get<engine::Text>("WarningText").text, "Locked! Find the key.");
       }},
      {"medKit", {8, 1, 25.8f}, {8, 0.9f, 27}, [&] { EXPECT_TRUE(Carries("medKit")); }},
      {"doorB_L",
       {14.5f, 1, 18.8f},
       {14.5f, 1.2f, 20},
       [&] {
         EXPECT_TRUE(Get<Varkhold::Door_Script1>("doorB_L").isOpened);
         EXPECT_TRUE(Get<Varkhold::Door_Script1>("doorB_R").isOpened) << "this kind swings its partner";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    StandAndLookAt(c.stand, c.look);
    ASSERT_TRUE(Aimed(c.id));
    Use();
    c.expect();
  }
}

}  // namespace
