// KeyboardMouseControls: the autopilot's hands in keyboard-and-mouse play. W A S D walk (the
// nearest of their eight directions), the mouse turns the view, E uses, closes notes and
// answers the level's panels, Tab opens the inventory and D turns it, F switches the light;
// buttons that have no key (the inventory's Use, restart) are clicked with the mouse. A click
// where the pointer is fires, swings or taps the escape gauge; the right button holds the blue
// light.
#pragma once

#include <vector>

#include "game/autopilot/Controls.h"

namespace Varkhold {

class KeyboardMouseControls final : public Controls {
 public:
  void BeginFrame() override;
  void EndFrame() override;
  void ReleaseAll() override;
  bool Touch() const override { return false; }
  float MaxTurnPerFrame() const override { return 12; }

  bool Press(Control control) override;
  bool PressButton(engine::GameObject& button) override;
  bool Available(Control control) const override;
  void HoldUse(bool down) override;
  bool HoldingUse() const override { return holdingUse_; }
  void HoldPointer(bool down) override;
  bool HoldingPointer() const override { return holdingPointer_; }
  void HoldBlueLight(bool down) override;
  bool HoldingBlueLight() const override { return holdingBlue_; }

 private:
  void SetKey(engine::KeyCode key, bool down);
  bool Held(engine::KeyCode key) const;
  // A left click wherever the pointer is (locked or not).
  bool ClickInPlace();

  std::vector<engine::KeyCode> held_;
  std::vector<engine::KeyCode> pressed_;  // to let go at the next frame
  bool clicked_ = false;
  bool holdingUse_ = false;
  bool holdingPointer_ = false;
  bool holdingBlue_ = false;
};

}  // namespace Varkhold
