// The House played in process through its real components and physics, as a newcomer plays
// it: the player is put somewhere, looks at something and uses it with the use button or the
// keyboard, and what he sees (the HUD) and what happens are checked.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/Engine.h"
#include "engine/app/EngineSetup.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Overlay2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/atmosphere/Entrance_Script.h"
#include "game/hud/GameCanvas.h"
#include "game/interaction/Containers.h"
#include "game/interaction/Door_Script.h"
#include "game/interaction/Hide_Script.h"
#include "game/interaction/Note_Script.h"
#include "game/level/HeroPlayer_Script.h"
#include "game/level/Inventory_Manager.h"
#include "game/level/PlayerLevelManager.h"
#include "game/movement/Camera_Look.h"
#include "game/movement/UseButtonMobile.h"
#include "game/weapons/FlashLight_Script.h"
#include "support/ShippedLevel.h"

namespace {

using engine::KeyCode;
using engine::Vector3;
using Varkhold::HeroPlayer_Script;

enum class Scheme { Keyboard, Touch };

std::string SchemeName(Scheme s) {
  return s == Scheme::Keyboard ? "Keyboard" : "Touch";
}

// The House in a fresh world, in the given control scheme, its opening instruction answered.
class HousePlay : public ::testing::Test {
 protected:
  // `checkpoint`: the rank saved by an earlier launch, or -1 for none.
  void Start(Scheme scheme, int checkpoint = -1) {
    scheme_ = scheme;
    world = std::make_unique<testing_support::ShippedLevel>(
        "House", scheme == Scheme::Touch ? "mobile" : "pc", checkpoint);
    world->Step();
    if (auto* levels = PlayerLevelManager::Instance.Get()) levels->CloseInstruction();
    world->StepSeconds(0.6);  // past the spacing of uses that follows the start
  }
  void TearDown() override { world.reset(); }

  engine::GameObject* Object(const std::string& id) const { return world->Find(id); }
  HeroPlayer_Script& Hero() { return *HeroPlayer_Script::Instance; }
  Varkhold::GameCanvas& Hud() { return *Varkhold::GameCanvas::Instance; }
  std::string Warning() {
    return Varkhold::IsShown(Hud().Panel_WarningPanel)
               ? Object("WarningText")->GetComponent<engine::Text>()->text
               : "";
  }

  // Puts the player's body at `at` and turns the view onto `target`, letting the look settle
  // and the HUD's ray decide what is usable.
  void StandAndLookAt(Vector3 at, Vector3 target) {
    Hero().transform.SetPosition(at);
    world->Step(2);
    auto& look = *Varkhold::Camera_Look::Instance;
    const Vector3 eye = Object("viewTarget")->transform.Position();
    const Vector3 d = target - eye;
    look.h = glm::degrees(std::atan2(d.x, d.z));
    look.v = -glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
    world->StepSeconds(1.0);
  }
  void Tap(KeyCode key) {
    engine::InputFeed::KeyDown(key);
    world->Step();
    engine::InputFeed::KeyUp(key);
    world->Step();
  }
  void Click(engine::Vector2 at) {
    engine::InputFeed::MouseMove(at);
    world->Step();
    engine::InputFeed::MouseButtonDown(0);
    world->Step();
    engine::InputFeed::MouseButtonUp(0);
    world->Step();
  }
  // The use action of the scheme: E, or a tap on the use button (shown or not).
  void Use() {
    world->StepSeconds(0.6);
    if (scheme_ == Scheme::Keyboard) {
      Tap(KeyCode::E);
    } else {
      UseButtonMobile::Press();
      world->Step();
    }
  }

  Scheme scheme_ = Scheme::Keyboard;
  std::unique_ptr<testing_support::ShippedLevel> world;
};

class HouseInBothSchemes : public HousePlay, public ::testing::WithParamInterface<Scheme> {
 protected:
  void SetUp() override { Start(GetParam()); }
};

// ---- Reach ------------------------------------------------------------------------------------

// The torch on the hall table, looked at from 3.5 m away through its reach sphere (which the
// use ray crosses within its 3 m), then from inside the reach.
TEST_P(HouseInBothSchemes, TheTorchIsTakenOnlyFromInsideItsReach) {
  const Vector3 torch = Object("flashlightPickup")->transform.Position() + Vector3(0, 0.09f, 0);
  StandAndLookAt({-1.62f, 0.94f, 1.75f}, torch);
  EXPECT_FALSE(Hud().UseButtonShown());
  EXPECT_FALSE(Hero().currentInteractable);
  Use();
  EXPECT_FALSE(Varkhold::FlashLight_Script::Instance->isGrabbed) << "taken from outside its reach";

  StandAndLookAt({0.1f, 0.94f, 1.5f}, torch);
  EXPECT_TRUE(Hud().UseButtonShown());
  Use();
  EXPECT_TRUE(Varkhold::FlashLight_Script::Instance->isGrabbed);
}

// The stairwell's double door, closed and locked, aimed at through the line where its two
// leaves meet: that is a door too, not a gap to look through.
TEST_P(HouseInBothSchemes, TheSeamOfTheDoubleDoorIsADoorToo) {
  engine::GameObject* door = Object("doubleDoor");
  const Vector3 seam = door->transform.TransformPoint({0, 1.2f, 0});
  const Vector3 before = door->transform.TransformPoint({0, 0, -1.2f});
  StandAndLookAt({before.x, 0.94f, before.z}, seam);
  ASSERT_TRUE(Hero().currentInteractable);
  EXPECT_NE(Hero().currentInteractable->GetComponent<Varkhold::Door_Script1>(), nullptr)
      << Hero().currentInteractable->gameObject.name;
  EXPECT_TRUE(Hud().UseButtonShown());
  Use();
  world->Step(15);
  EXPECT_EQ(Warning(), "Locked. Find the key!");
}

// ---- Look ---------------------------------------------------------------------------------------

// The look pad reports the finger's motion in screen pixels, not in the canvas's reference units,
// and a frame's turn is that motion times the level's gain, the frame time and the sensitivity:
// 200 pixels at 50 frames a second turn 200 × 5 × 0.02 = 20 degrees.
TEST_F(HousePlay, ADragOnTheLookPadTurnsByItsScreenPixels) {
  Start(Scheme::Touch);
  ASSERT_NE(engine::Screen::Width(), 1920) << "screen pixels must differ from the reference units";
  auto& look = *Varkhold::Camera_Look::Instance;
  const float before = look.h;
  engine::Vector2 finger{0.7f * static_cast<float>(engine::Screen::Width()),
                         0.5f * static_cast<float>(engine::Screen::Height())};
  engine::InputFeed::TouchEvent(0, engine::TouchPhase::Began, finger);
  world->Step();
  for (int frame = 0; frame < 10; ++frame) {
    finger.x += 20;
    engine::InputFeed::TouchEvent(0, engine::TouchPhase::Moved, finger);
    world->Step();
  }
  engine::InputFeed::TouchEvent(0, engine::TouchPhase::Ended, finger);
  world->Step(5);
  EXPECT_NEAR(look.h - before, 200 * look.horizontalRotationSpeed * 0.02f, 0.01f);
  EXPECT_NEAR(look.h - before, 20, 0.01f);
}

// ---- Prompts ----------------------------------------------------------------------------------

struct Label {
  const char* id;
  const char* keyboard;
  const char* touch;
};

TEST_P(HouseInBothSchemes, EveryPromptNamesItsKeyOrItsButton) {
  const bool keyboard = GetParam() == Scheme::Keyboard;
  const Label labels[] = {{"InstructionOkLabel", "OK (E)", "OK"},
                          {"NextLevelLabel", "NEXT (E)", "NEXT"},
                          {"UseButtonLabel", "USE (E)", "USE"},
                          {"Button_HideOutLabel", "LEAVE (E)", "LEAVE"},
                          {"EscapeLabel", "CLICK TO ESCAPE!", "TAP TO ESCAPE!"},
                          {"PauseContinueLabel", "CONTINUE (Esc)", "CONTINUE"},
                          {"InventoryCloseLabel", "CLOSE (Tab)", "CLOSE"}};
  for (const Label& label : labels) {
    engine::GameObject* go = Object(label.id);
    ASSERT_TRUE(go) << label.id;
    // A label starts when its panel first shows.
    std::vector<engine::GameObject*> shown;
    for (engine::Transform* t = go->transform.Parent(); t; t = t->Parent())
      if (!t->gameObject.ActiveSelf()) shown.push_back(&t->gameObject);
    for (engine::GameObject* panel : shown) panel->SetActive(true);
    world->Step();
    EXPECT_EQ(go->GetComponent<engine::Text>()->text, keyboard ? label.keyboard : label.touch) << label.id;
    for (engine::GameObject* panel : shown) panel->SetActive(false);
  }

  Object("note1")->GetComponent<Varkhold::Note_Script>()->Read();
  const std::string note = Object("Panel_Note_Text")->GetComponent<engine::Text>()->text;
  EXPECT_NE(note.find(keyboard ? "F switches it on" : "the LIGHT button switches it on"), std::string::npos)
      << note;
  Hud().Hide_Note();

  Object("chest")->GetComponent<Varkhold::Chest_Script>()->Lock->SetActive(true);
  world->Step();
  EXPECT_EQ(Warning(), keyboard ? "Click (left mouse button) as the needle meets the red mark"
                                : "Tap the screen as the needle meets the red mark");
}

TEST_F(HousePlay, TheFlashlightHintGoesOnceFIsPressed) {
  Start(Scheme::Keyboard);
  StandAndLookAt({0.1f, 0.94f, 1.5f}, Object("flashlightPickup")->transform.Position());
  Use();
  world->StepSeconds(0.5);
  ASSERT_EQ(Warning(), "Press F for Flashlight!");
  Tap(KeyCode::F);
  EXPECT_FALSE(Varkhold::IsShown(Hud().Panel_WarningPanel));
  world->StepSeconds(4);
  EXPECT_FALSE(Varkhold::IsShown(Hud().Panel_WarningPanel));
}

// ---- Pause with the keyboard ------------------------------------------------------------------

TEST_F(HousePlay, EscapePausesAndThePanelsButtonsTakeMouseClicks) {
  Start(Scheme::Keyboard);
  Tap(KeyCode::Escape);
  ASSERT_TRUE(Hud().isPaused);
  ASSERT_TRUE(Varkhold::IsShown(Hud().Panel_Pause));
  world->StepSeconds(2.5);  // the panel's buttons pop in one by one, on unscaled time
  auto at = engine::Input::ResolveUiPoint(*Object("PauseSettings"));
  ASSERT_TRUE(at);
  Click(*at);
  EXPECT_TRUE(Varkhold::IsShown(Hud().Panel_Settings)) << "clicked with the released pointer";
  Tap(KeyCode::Escape);
  EXPECT_TRUE(Varkhold::IsShown(Hud().Panel_Pause));
  world->StepSeconds(2.5);
  at = engine::Input::ResolveUiPoint(*Object("PauseContinue"));
  ASSERT_TRUE(at);
  Click(*at);
  EXPECT_FALSE(Hud().isPaused);
  EXPECT_EQ(engine::Cursor::LockState(), engine::CursorLockMode::Locked);
  EXPECT_EQ(engine::Time::TimeScale(), 1);
}

// ---- Geometry ---------------------------------------------------------------------------------

// Two boxes whose faces lie in one plane, facing the same way and overlapping, fight for the
// depth buffer: the picture shows a cross-hatch of both. A door's frame stands in the opening
// the walls leave, whose ends and lintel-side undersides it must not share.
TEST_F(HousePlay, DoorFramesShareNoFaceWithTheWalls) {
  Start(Scheme::Keyboard);
  struct Box {
    std::string name;
    Vector3 low, high;
    bool frame;
  };
  auto under = [](const engine::GameObject& go, std::initializer_list<const char*> ids) {
    for (const engine::Transform* t = go.transform.Parent(); t; t = t->Parent())
      for (const char* id : ids)
        if (t->gameObject.id == id) return true;
    return false;
  };
  auto walled = [&](const engine::GameObject& go) { return under(go, {"groundWalls", "upperWalls"}); };
  std::vector<Box> boxes, floors;
  for (auto* r : world->World().FindObjectsOfType<engine::MeshRenderer>()) {
    if (r->mesh != engine::PrimitiveType::Cube) continue;
    const std::string& name = r->gameObject.name;
    const bool frame = name == "JambL" || name == "JambR" || name == "Lintel";
    const bool floor = under(r->gameObject, {"floors"});
    if (!frame && !floor && !walled(r->gameObject)) continue;
    const glm::mat3 turn = glm::mat3_cast(r->transform.Rotation());
    bool square = true;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        square &= std::abs(turn[i][j]) < 1e-3f || std::abs(std::abs(turn[i][j]) - 1) < 1e-3f;
    if (!square) continue;
    Vector3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
    for (float x : {-0.5f, 0.5f})
      for (float y : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f}) {
          const Vector3 p = r->transform.TransformPoint({x, y, z});
          low = glm::min(low, p);
          high = glm::max(high, p);
        }
    if (floor)
      floors.push_back({name, low, high, false});
    else
      boxes.push_back({r->transform.Parent()->gameObject.name + "/" + name, low, high, frame});
  }
  ASSERT_GT(boxes.size(), 100u);
  int fights = 0;
  for (std::size_t a = 0; a < boxes.size(); ++a)
    for (std::size_t b = a + 1; b < boxes.size(); ++b)
      for (int axis = 0; axis < 3; ++axis)
        if (boxes[a].frame != boxes[b].frame)
          for (int side = 0; side < 2; ++side) {
            const float fa = side ? boxes[a].high[axis] : boxes[a].low[axis];
            const float fb = side ? boxes[b].high[axis] : boxes[b].low[axis];
            if (std::abs(fa - fb) > 1e-4f) continue;
            // The faces' extents on the two other axes must overlap with some area.
            float area = 1;
            for (int other = 0; other < 3; ++other) {
              if (other == axis) continue;
              area *= std::max(0.0f, std::min(boxes[a].high[other], boxes[b].high[other]) -
                                         std::max(boxes[a].low[other], boxes[b].low[other]));
            }
            if (area < 1e-4f) continue;
            // A face lying on a floor (or the ground under the house) is never seen.
            Vector3 outside =
                (glm::max(boxes[a].low, boxes[b].low) + glm::min(boxes[a].high, boxes[b].high)) / 2.0f;
            outside[axis] = fa + (side ? 0.03f : -0.03f);
            bool hidden = false;
            for (const Box& f : floors)
              hidden |=
                  glm::all(glm::greaterThan(outside, f.low)) && glm::all(glm::lessThan(outside, f.high));
            if (hidden) continue;
            ++fights;
            ADD_FAILURE() << boxes[a].name << " and " << boxes[b].name << " share a face (axis " << axis
                          << ")";
          }
  EXPECT_EQ(fights, 0);
}

// ---- The inventory ------------------------------------------------------------------------------

// Each carried thing shows in the middle of the open inventory: in front of the camera's near
// plane, a good size on screen, lit, and not behind the panel's backdrop.
TEST_P(HouseInBothSchemes, TheOpenInventoryShowsTheSelectedItemLitInTheMiddle) {
  for (const char* id : {"medkit", "key1"}) {
    SCOPED_TRACE(id);
    engine::GameObject* item = Object(id);
    Varkhold::Inventory_Manager::Instance->Add_Item(*item);
    Hud().Click_Inventory();
    if (std::string(id) == "key1") Varkhold::Inventory_Manager::Instance->Go_Right();
    world->Step(2);
    ASSERT_TRUE(Varkhold::Inventory_Manager::IsOpen());
    ASSERT_TRUE(item->ActiveInHierarchy());

    const engine::Camera& camera = *engine::Camera::Main();
    Vector3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
    for (auto* part : item->GetComponentsInChildren<engine::MeshRenderer>())
      for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
          for (float z : {-0.5f, 0.5f}) {
            const Vector3 p = camera.WorldToScreenPoint(part->transform.TransformPoint({x, y, z}));
            low = glm::min(low, p);
            high = glm::max(high, p);
          }
    EXPECT_GT(low.z, camera.nearClipPlane) << "nothing of it is cut by the near plane";
    const float w = static_cast<float>(engine::Screen::Width()),
                h = static_cast<float>(engine::Screen::Height());
    EXPECT_GT(std::max(high.x - low.x, high.y - low.y), 0.07f * h) << "too small to make out";
    EXPECT_LT(high.y - low.y, 0.3f * h) << "bigger than the space between the name and the buttons";
    EXPECT_NEAR((low.x + high.x) / 2, w / 2, 0.05f * w) << "in the middle";
    EXPECT_NEAR((low.y + high.y) / 2, h / 2, 0.08f * h);

    bool lit = false;
    for (auto* light : world->World().FindObjectsOfType<engine::Light>())
      lit |= light->IsEnabled() && light->type == engine::LightType::Point &&
             glm::distance(light->transform.Position(), item->transform.Position()) < light->range;
    EXPECT_TRUE(lit) << "a light reaches it";
    EXPECT_LT(Object("Panel_Inventory")->GetComponent<engine::Image>()->color.a, 0.2f)
        << "the panel's backdrop would hide it";
    Hud().Click_Inventory();
    world->Step(2);
  }
}

// ---- Resuming at a checkpoint ------------------------------------------------------------------

struct Resume {
  int checkpoint;
  bool upstairs;  // the ladder must stand in its spot
  bool pastThePlank;
};

class HouseResumed : public HousePlay, public ::testing::WithParamInterface<std::tuple<Resume, Scheme>> {};

TEST_P(HouseResumed, EveryCheckpointIsAPlayableStart) {
  const auto& [at, scheme] = GetParam();
  Start(scheme, at.checkpoint);
  world->StepSeconds(2.5);
  const std::string checkpoint = "checkpoint" + std::to_string(at.checkpoint);
  const Vector3 placed = Hero().transform.Position();
  const Vector3 saved = Object(checkpoint)->transform.Position();
  EXPECT_NEAR(placed.x, saved.x, 0.3f) << "a door swinging open may nudge him";
  EXPECT_NEAR(placed.z, saved.z, 0.3f);

  auto& torch = *Varkhold::FlashLight_Script::Instance;
  EXPECT_TRUE(torch.isGrabbed) << "the torch comes with him";
  ASSERT_TRUE(torch.Beam());
  EXPECT_TRUE(torch.Beam()->IsEnabled()) << "switched on, as he had it";
  EXPECT_EQ(Object("flashlightPickup"), nullptr);
  if (scheme == Scheme::Touch) {
    EXPECT_TRUE(Varkhold::IsShown(Hud().Button_Flashlight)) << "the blue-light button";
  }

  engine::GameObject* ladder = Object("ladder");
  ASSERT_TRUE(ladder);
  EXPECT_EQ(ladder->GetComponent<Varkhold::Ladder_Script>() == nullptr, at.upstairs);
  EXPECT_EQ(Object("ladderPutPoint") == nullptr, at.upstairs);
  if (at.upstairs) {
    EXPECT_NEAR(ladder->transform.Position().y, 1.471f, 0.01f) << "standing in its spot";
  }
  EXPECT_EQ(Object("plank") == nullptr, at.pastThePlank);
  const bool doorOpen = at.checkpoint >= 1;
  for (auto* leaf : Object("doubleDoor")->GetComponentsInChildren<Varkhold::Door_Script1>())
    EXPECT_EQ(leaf->isOpened, doorOpen) << leaf->gameObject.name;
  EXPECT_FALSE(Hud().UseButtonShown() && !Hero().currentInteractable);
  // A scare the player starts inside would go off unseen behind the opening panel.
  for (auto* scare : world->World().FindObjectsOfType<Varkhold::Entrance_Script>()) {
    auto* trigger = scare->GetComponent<engine::BoxCollider>();
    EXPECT_TRUE(trigger && trigger->IsEnabled()) << scare->gameObject.Path() << " fired at the start";
  }
}

INSTANTIATE_TEST_SUITE_P(Checkpoints, HouseResumed,
                         ::testing::Combine(::testing::Values(Resume{0, false, false},
                                                              Resume{1, false, false}, Resume{2, true, false},
                                                              Resume{3, true, true}),
                                            ::testing::Values(Scheme::Keyboard, Scheme::Touch)),
                         [](const auto& info) {
                           return "Checkpoint" + std::to_string(std::get<0>(info.param).checkpoint) +
                                  SchemeName(std::get<1>(info.param));
                         });

// ---- The end ------------------------------------------------------------------------------------

TEST_P(HouseInBothSchemes, TheGardenGateEndsTheGameOnAPanelThatSaysSo) {
  auto& levels = *PlayerLevelManager::Instance;
  levels.NextLevel();  // out of the house: the garden
  ASSERT_EQ(levels.currentLevel, 1);
  levels.CloseInstruction();
  world->Step();
  Hero().transform.SetPosition(Object("exitGarden")->transform.Position());
  world->StepSeconds(0.5);
  EXPECT_TRUE(levels.EndingShown());
  EXPECT_FALSE(levels.CompletePannel->ActiveSelf()) << "no next level after the last";
  EXPECT_EQ(engine::Time::TimeScale(), 0);
  EXPECT_FALSE(Varkhold::IsShown(Hud().Panel_GameUI));
  EXPECT_FALSE(Hero().firstPersonController->IsEnabled());
  if (GetParam() == Scheme::Keyboard) {
    EXPECT_EQ(engine::Cursor::LockState(), engine::CursorLockMode::Confined) << "its buttons are clicked";
    Tap(KeyCode::E);
    Tap(KeyCode::Escape);
    EXPECT_TRUE(levels.EndingShown());
    EXPECT_FALSE(Hud().isPaused);
  }
  EXPECT_EQ(levels.currentLevel, 1) << "nothing reloads into the middle of the house";
}

INSTANTIATE_TEST_SUITE_P(Schemes, HouseInBothSchemes, ::testing::Values(Scheme::Keyboard, Scheme::Touch),
                         [](const auto& info) { return SchemeName(info.param); });

}  // namespace
