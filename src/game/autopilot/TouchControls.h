// TouchControls: the autopilot's fingers in touch play. One finger on the joystick walks, one on
// the look pad turns the view, taps press the on-screen buttons, and a finger held on the
// flashlight button keeps the blue light on.
//
// - The joystick finger goes down on the stick's zone and stays within the stick's range, so the
//   deflection (and the walking speed) is exactly the one asked for.
// - The look finger moves each frame by the drag that turns the view as asked; it first slides
//   within the pad's drag threshold, so the turn starts with no jerk, and it is lifted (after a
//   last still move, so the pad has no speed left to glide on) when the turn is done or the
//   finger reaches the pad's edge.
// - The escape gauge listens to the finger that drives the pointer, the first one down: a tap
//   on it waits until every other finger has let go.
#pragma once

#include <optional>

#include "game/autopilot/Controls.h"

namespace Varkhold {

// A finger on the screen: where it went down and where it is.
struct TouchFinger {
  int id = 0;
  engine::Vector2 press{0, 0};
  engine::Vector2 at{0, 0};
};

class TouchControls final : public Controls {
 public:
  void BeginFrame() override;
  void EndFrame() override;
  void ReleaseAll() override;
  bool Touch() const override { return true; }
  float MaxTurnPerFrame() const override;

  bool Press(Control control) override;
  bool PressButton(engine::GameObject& button) override;
  bool Available(Control control) const override { return ControlButton(control) != nullptr; }
  void HoldUse(bool down) override;
  bool HoldingUse() const override { return useFinger_.has_value(); }
  void HoldPointer(bool down) override;
  bool HoldingPointer() const override { return pointerFinger_.has_value(); }
  void HoldBlueLight(bool down) override;
  bool HoldingBlueLight() const override { return blueFinger_.has_value(); }

 private:
  using Finger = TouchFinger;
  void Down(Finger& finger, int id, engine::Vector2 at);
  void Move(Finger& finger, engine::Vector2 to);
  void Up(std::optional<Finger>& finger);
  void WalkWithStick();
  void TurnWithPad();

  std::optional<Finger> stick_;
  std::optional<Finger> look_;
  bool lookMoved_ = false;  // the look finger's last move turned the view
  std::optional<Finger> useFinger_;
  std::optional<Finger> pointerFinger_;
  std::optional<Finger> blueFinger_;
  std::vector<Finger> taps_;  // lifted at the next frame
  int nextTapId_ = 10;
};

}  // namespace Varkhold
