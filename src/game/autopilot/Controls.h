// Controls: the autopilot's hands. Everything the bot does to the game goes through here, and
// from here only into the input layer (InputFeed): keys and the mouse in keyboard-and-mouse play,
// fingers on the joystick, the look pad and the on-screen buttons in touch play. Nothing here
// calls a gameplay operation; it only reads where things are on screen and how fast the view
// turns, as a player sees and feels them.
//
// Rules of use:
// - Each frame: BeginFrame() first (it lets go of the previous frame's presses), then the bot's
//   routines say what they want (Walk, Turn, Press...), then EndFrame() feeds the walking and
//   turning of this frame.
// - Walk and Turn hold for one frame only: a routine that keeps walking says so every frame.
// - Press() presses a control for one frame; a control that is not on screen (a hidden button)
//   cannot be pressed and returns false.
#pragma once

#include <memory>

#include "engine/base/Math.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"

namespace Varkhold {

// The controls a level offers, by what they do.
enum class Control {
  Use,             // the use button, or E
  Inventory,       // the bag button, or Tab
  InventoryRight,  // the inventory's next-item arrow, or D
  InventoryUse,    // the inventory's Use button (clicked with the mouse in keyboard play)
  Flashlight,      // the flashlight button, or F
  LeaveHiding,     // the leave button, or E
  CloseNote,       // the note's close button, or E
  InstructionOk,   // the level instruction's OK, or E
  NextLevel,       // the level-complete panel's button, or E
  Restart,         // the game-over panel's restart button
  Escape,          // one tap on the escape gauge while a demon holds the player, or a click
  Fire,            // the fire/hit button, or a click: a shot or a swing of what is in the hands
};
const char* ControlName(Control control);

class Controls {
 public:
  virtual ~Controls() = default;

  // Makes the controls of the scheme the level plays with: keyboard and mouse, or touch.
  static std::unique_ptr<Controls> ForLevel();

  virtual void BeginFrame() = 0;
  virtual void EndFrame() = 0;
  // Lets go of everything (a scene change, the end of the run).
  virtual void ReleaseAll() = 0;
  virtual bool Touch() const = 0;

  // Walks this frame: x to the player's right, y ahead, each -1..1.
  void Walk(engine::Vector2 local) { walk_ = local; }
  // Turns the view this frame by these degrees: yaw to the right, pitch down.
  void Turn(float yawDegrees, float pitchDegrees) {
    turnYaw_ = yawDegrees;
    turnPitch_ = pitchDegrees;
  }
  // The most the view can be turned in one frame, in degrees.
  virtual float MaxTurnPerFrame() const = 0;

  // Presses a control for this frame; false when it is not on screen to be pressed.
  virtual bool Press(Control control) = 0;
  // Presses an on-screen button (a tap, or a click when the pointer is free); false when it
  // cannot be pressed now.
  virtual bool PressButton(engine::GameObject& button) = 0;
  // Whether the control can be pressed now (its button is on screen).
  virtual bool Available(Control control) const = 0;
  // Holds the use control down (press-and-hold objects) or lets it go. Letting go of a touch
  // slides off the button first, so the release is no tap.
  virtual void HoldUse(bool down) = 0;
  virtual bool HoldingUse() const = 0;
  // The main pointer (the left mouse button, a finger on an empty part of the screen): down and
  // held, or lifted. The padlock listens for its release.
  virtual void HoldPointer(bool down) = 0;
  virtual bool HoldingPointer() const = 0;
  // Holds the flashlight's blue light on (the right mouse button, or a finger on the flashlight
  // button once it has become the blue-light button) or lets it go.
  virtual void HoldBlueLight(bool down) = 0;
  virtual bool HoldingBlueLight() const = 0;

 protected:
  engine::Vector2 walk_{0, 0};
  float turnYaw_ = 0;
  float turnPitch_ = 0;
};

// The on-screen button that does what the control does, when it is shown (nullptr otherwise):
// found by the operation its click runs, so a level may name and place its buttons as it likes.
engine::GameObject* ControlButton(Control control);

}  // namespace Varkhold
