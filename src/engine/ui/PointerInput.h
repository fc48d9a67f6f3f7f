// PointerInput: hands the player's mouse and fingers to the UI event system, each frame after
// the input system has worked out this frame's presses.
//
// - Every touch is a pointer of its own (its finger id); the mouse is EventSystem's mouse pointer.
// - While a touch is down, the mouse that phones simulate from it is ignored, so one finger
//   never presses twice.
// - With the pointer locked (keyboard-and-mouse play) the mouse does not reach the UI.
#pragma once

#include "engine/app/System.h"

namespace engine {

class Runtime;

class PointerInput final : public System {
 public:
  void OnInput() override;

 private:
  bool mouseDown_ = false;
};

// Adds the bridge and lets scripted taps find UI elements (install after input and UI).
void InstallPointerInput(Runtime& runtime);

}  // namespace engine
