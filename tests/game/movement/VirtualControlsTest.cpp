/*
 * Exercises the on-screen controls by calling their pointer handlers directly with hand-made
 * events, then reading their output values and the positions of their images. The joystick tests
 * check how a drag turns into a value and moves the base and stick; the touchpad tests check how a
 * swipe fades, stops or glides over the following frames. The last test covers the use button's
 * choice between a carried box and the item in reach. Each launch builds a new world with its own
 * canvas, so no control state carries over.
 */
#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "game/interaction/Item_Script.h"
#include "game/movement/MovementFixture.h"
#include "game/movement/UseButtonMobile.h"

namespace {

using movement_testing::json;
using Varkhold::ControlMovementDirection;
using Varkhold::SimpleJoystick;
using Varkhold::Touchpad;

// A canvas of its own holding the joystick's base and stick, both resting at the screen centre
// (640, 360), and the touchpad; a canvas unit is a screen pixel.
class Controls : public movement_testing::MovementFixture {
 protected:
  // The given fields are merged over the default joystick before the launch, so a test can set any
  // serialized field by name. The base and stick are linked through the ids of the two child
  // images, which must stay in step with the refs.
  void LaunchControls(json joystickFields = json::object()) {
    using level_testing::Ui;
    json joystick = {
        {"type", "SimpleJoystick"}, {"JoystickBase", {{"ref", "joyBase"}}}, {"Stick", {{"ref", "joyStick"}}}};
    for (auto& [k, v] : joystickFields.items()) joystick[k] = v;
    json canvas = {{"id", "controls"},
                   {"name", "Controls"},
                   {"components", json::array({{{"type", "Canvas"}, {"referenceResolution", {1280, 720}}},
                                               {{"type", "RectTransform"}},
                                               joystick,
                                               {{"type", "Touchpad"}}})},
                   {"children", json::array({Ui("joyBase", json::array({{{"type", "Image"}}})),
                                             Ui("joyStick", json::array({{{"type", "Image"}}}))})}};
    LaunchWalker(json::object(), true, canvas);
  }
  SimpleJoystick& Joy() { return *SimpleJoystick::Instance; }
  // Positions are relative to the rest position, so (0, 0) means the screen centre here, whereas
  // events carry screen pixels.
  engine::Vector2 At(const char* id) {
    return Object(id)->GetComponent<engine::RectTransform>()->AnchoredPosition();
  }
  engine::PointerEventData Event(engine::Vector2 screen, engine::Vector2 delta = {0, 0}) {
    engine::PointerEventData e;
    e.position = screen;
    e.delta = delta;
    return e;
  }
};

TEST_F(Controls, JoystickTable) {
  // Expected values are the stick's offset from the base divided by a range of 50. A drag of 100
  // gives 1 either way: with a movable base the stick stays under the finger at 100 and the base
  // trails at 50, while a fixed base holds the stick at 50. After a press at (-40, -60) the base
  // sits there, so a drag of (20, 20) from it gives 0.4 on both axes.
  struct Case {
    const char* what;
    bool moveBase;
    ControlMovementDirection axes;
    engine::Vector2 press, drag;
    engine::Vector2 value, base, stick;
  };
  const engine::Vector2 c{640, 360};
  const Case cases[] = {
      {"beyond the range pulls the base",
       true,
       ControlMovementDirection::Both,
       c,
       c + engine::Vector2{100, 0},
       {1, 0},
       {50, 0},
       {100, 0}},
      {"beyond the range without moving the base",
       false,
       ControlMovementDirection::Both,
       c,
       c + engine::Vector2{100, 0},
       {1, 0},
       {0, 0},
       {50, 0}},
      {"within the range, from a snapped press",
       true,
       ControlMovementDirection::Both,
       c + engine::Vector2{-40, -60},
       c + engine::Vector2{-20, -40},
       {0.4f, 0.4f},
       {-40, -60},
       {-20, -40}},
      {"horizontal only",
       true,
       ControlMovementDirection::Horizontal,
       c,
       c + engine::Vector2{20, 40},
       {0.4f, 0},
       {0, 0},
       {20, 0}},
      {"vertical only",
       true,
       ControlMovementDirection::Vertical,
       c,
       c + engine::Vector2{20, -40},
       {0, -0.8f},
       {0, 0},
       {0, -40}},
  };
  for (const Case& k : cases) {
    LaunchControls({{"MoveBase", k.moveBase}, {"JoystickMoveAxis", static_cast<int>(k.axes)}});
    auto press = Event(k.press);
    Joy().OnPointerDown(press);
    auto drag = Event(k.drag);
    Joy().OnDrag(drag);
    EXPECT_NEAR(Joy().HorizontalValue, k.value.x, 1e-4) << k.what;
    EXPECT_NEAR(Joy().VerticalValue, k.value.y, 1e-4) << k.what;
    EXPECT_NEAR(glm::distance(At("joyBase"), k.base), 0, 1e-3) << k.what;
    EXPECT_NEAR(glm::distance(At("joyStick"), k.stick), 0, 1e-3) << k.what;
    // Release must clear both values and bring the base and stick home at once; no frame is
    // stepped before the checks.
    auto up = Event(k.drag);
    Joy().OnPointerUp(up);
    EXPECT_EQ(Joy().HorizontalValue, 0) << k.what;
    EXPECT_EQ(Joy().VerticalValue, 0) << k.what;
    EXPECT_NEAR(glm::length(At("joyBase")), 0, 1e-3) << k.what;
    EXPECT_NEAR(glm::length(At("joyStick")), 0, 1e-3) << k.what;
  }
}

TEST_F(Controls, JoystickHiddenUntilTouchedWithHideOnRelease) {
  LaunchControls({{"HideOnRelease", true}});
  auto stickImage = [this] { return Object("joyStick")->GetComponent<engine::Image>()->IsEnabled(); };
  EXPECT_FALSE(stickImage());
  auto press = Event({640, 360});
  Joy().OnPointerDown(press);
  EXPECT_TRUE(stickImage());
  Joy().OnPointerUp(press);
  EXPECT_FALSE(stickImage());
}

TEST_F(Controls, TouchpadRestingFingerStopsTheTurnThreeFramesAfterItsLastDrag) {
  LaunchControls();
  Touchpad& pad = *Touchpad::Instance;
  auto press = Event({300, 300}, {0, 0});
  pad.OnPointerDown(press);
  auto drag = Event({312, 295}, {12, -5});
  // The values are the raw pixel delta of the last drag. They survive two frames without a new
  // drag and clear on the third, although the finger was never lifted.
  pad.OnDrag(drag);
  world->Step(2);
  EXPECT_EQ(pad.HorizontalValue, 12);
  EXPECT_EQ(pad.VerticalValue, -5);
  world->Step();
  EXPECT_EQ(pad.HorizontalValue, 0);
  EXPECT_EQ(pad.VerticalValue, 0);
}

TEST_F(Controls, TouchpadReleasedMidSwipeGlidesWithInertiaOrStopsWithout) {
  LaunchControls();
  Touchpad& pad = *Touchpad::Instance;
  auto drag = Event({320, 300}, {20, 10});
  // The press alone already applies its delta, so no drag event is needed before the release.
  pad.OnPointerDown(drag);
  pad.OnPointerUp(drag);
  float expected = 20;
  for (int frame = 0; frame < 5; ++frame) {
    world->Step();
    // Inertia loses a share of 3 a second, which is 5% a frame at 60 frames a second: 20 becomes
    // 19, then 18.05, and about 15.48 after five frames. The vertical value started at half the
    // horizontal one and keeps that ratio.
    expected *= 1 - 3.0f / 60;
    EXPECT_NEAR(pad.HorizontalValue, expected, 1e-3);
  }
  EXPECT_NEAR(pad.VerticalValue, expected / 2, 1e-3);

  pad.PreserveInertia = false;
  pad.ControlMoveAxis = ControlMovementDirection::Horizontal;
  // Clears what is left of the glide. With the axis limited to horizontal the press leaves this
  // value alone, so a remainder would hide whether the limit works.
  pad.VerticalValue = 0;
  pad.OnPointerDown(drag);
  EXPECT_EQ(pad.HorizontalValue, 20);
  EXPECT_EQ(pad.VerticalValue, 0);
  pad.OnPointerUp(drag);
  EXPECT_EQ(pad.HorizontalValue, 0);
}

TEST_F(Controls, UseButtonLetsACarriedBoxGoBeforeUsingWhatIsInReach) {
  LaunchControls();
  std::vector<std::string> used;
  auto item = [&](const std::string& name) {
    auto* script = world->World().CreateObject(name)->AddComponent<Varkhold::Item_Script>();
    script->itemType = Varkhold::ItemType::Cabinet;
    script->playerInRange = true;
    // The name is captured by value because the listener outlives this helper call, while the list
    // it appends to lives for the whole test.
    script->eventToInvokeWhenInteract.AddListener([&used, name] { used.push_back(name); });
    return script;
  };
  Varkhold::Item_Script* inReach = item("in reach");
  Varkhold::Item_Script* carried = item("carried");
  auto* button = Object("UseButton")->AddComponent<UseButtonMobile>();
  auto press = [&](Varkhold::Item_Script* reach, bool holdingBox, Varkhold::Item_Script* box) {
    Seconds(0.55);  // past the spacing between uses; the HUD's empty ray forgets the item meanwhile
    Hero().currentInteractable = reach;
    Hero().isHoldingBox = holdingBox;
    Varkhold::Item_Script::LastHeldBox = box;
    button->OnUseButtonPressed();
  };

  press(nullptr, false, nullptr);  // nothing in reach
  press(inReach, true, nullptr);   // holding a box, but none remembered: the item in reach
  press(inReach, true, carried);
  press(inReach, false, carried);
  // The first press leaves no entry. A remembered box wins only while the player is holding one,
  // so the last press goes to the item in reach even though the box is still remembered.
  EXPECT_EQ(used, (std::vector<std::string>{"in reach", "carried", "in reach"}));
}

}  // namespace
