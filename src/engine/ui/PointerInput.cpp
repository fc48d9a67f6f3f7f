/*
 * Turns the frame's touches and mouse button 0 into down, move and up calls on EventSystem.
 * Touches are passed on straight from their phase, while the mouse needs mouseDown_ to remember
 * across frames that a press was delivered and still owes a PointerUp.
 */
#include "engine/ui/PointerInput.h"

#include "engine/app/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace engine {

void PointerInput::OnInput() {
  const int touches = Input::TouchCount();
  for (int i = 0; i < touches; ++i) {
    Touch touch = Input::GetTouch(i);
    switch (touch.phase) {
      case TouchPhase::Began:
        EventSystem::PointerDown(touch.fingerId, touch.position);
        break;
      case TouchPhase::Moved:
        EventSystem::PointerMove(touch.fingerId, touch.position);
        break;
      case TouchPhase::Stationary:
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        EventSystem::PointerUp(touch.fingerId, touch.position);
        break;
    }
  }

  bool fingersDown = touches > 0 && Input::SimulateMouseWithTouches();
  bool locked = Cursor::LockState() == CursorLockMode::Locked;
  Vector2 position = Input::MousePosition();
  // A delivered press is finished before fingersDown is looked at, so a finger landing in the
  // middle of it cannot leave it without its PointerUp. Locking the cursor ends it too, even with
  // the button held.
  if (mouseDown_) {
    if (Input::MouseDelta() != Vector2{0, 0}) EventSystem::PointerMove(kMousePointer, position);
    if (!Input::GetMouseButton(0) || locked) {
      EventSystem::PointerUp(kMousePointer, position);
      mouseDown_ = false;
    }
    return;
  }
  if (fingersDown || locked) return;
  if (Input::GetMouseButtonDown(0)) {
    EventSystem::PointerDown(kMousePointer, position);
    mouseDown_ = true;
  }
}

void InstallPointerInput(Runtime& runtime) {
  runtime.AddSystem<PointerInput>();
  Input::SetUiPointResolver([](GameObject& element) { return UiScreenCentre(element); });
}

}  // namespace engine
