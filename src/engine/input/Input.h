// Input: keys, mouse buttons, named axes, the mouse position, touches, and the pointer's lock and
// visibility — read by game code through static facades, fed by a back end through InputFeed.
//
// Rules of use:
// - Reads describe the current frame. A key or button pressed since the previous frame reads as
//   down (GetKeyDown) in exactly one frame and as held (GetKey) until it is released; the release
//   reads as up (GetKeyUp) in exactly one frame. A press and release that arrive together still
//   give one frame of "down and held" and then one frame of "up".
// - Screen points (mouse position, touch positions, UI centres) are pixels with the origin at
//   the bottom-left of the screen and y up, the same space Camera::ScreenPointToRay takes.
//   (Overlay2D draws top-left, y down: y_overlay = Screen::Height() - y.)
// - Back ends (SDL events, the scripted timeline, tests) call InputFeed on the main thread at any
//   time; the input system applies what was fed at the start of the next frame (OnInput).
// - "Mouse X" / "Mouse Y" are pixel movement times 0.1, right and up positive.
// - Without an input system installed every read is idle (nothing held, axes 0).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/System.h"
#include "engine/base/Math.h"

namespace engine {

class GameObject;
class Runtime;

enum class KeyCode : std::uint16_t {
  None = 0,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Space,
  Return,
  Escape,
  Tab,
  Backspace,
  Delete,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};

// "W", "Space", "LeftShift", "UpArrow", "Alpha1", "F5"... (KeyCode::None when unknown).
KeyCode KeyFromName(std::string_view name);
std::string KeyName(KeyCode key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};
  Vector2 deltaPosition{0, 0};  // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // 0 left, 1 right, 2 middle.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Named buttons: "Fire1" (left mouse, left Ctrl), "Fire2" (right mouse), "Jump" (Space),
  // "Submit" (Return), "Cancel" (Escape). Unknown names read false.
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  static bool IsButtonName(std::string_view name);

  // "Horizontal" (A/D, left/right arrows) and "Vertical" (S/W, down/up arrows) glide towards
  // -1, 0 or 1 (3 units a second, snapping through 0 on reversal); "Mouse X" and "Mouse Y" are
  // this frame's mouse movement in pixels times 0.1, right and up positive. Unknown names read 0.
  static float GetAxis(std::string_view name);
  // The same without smoothing: -1, 0 or 1 for the key axes.
  static float GetAxisRaw(std::string_view name);
  static bool IsAxisName(std::string_view name);

  static Vector2 MousePosition();
  // Pixel movement of the mouse this frame (y up).
  static Vector2 MouseDelta();

  static int TouchCount();
  // Touches in the order their fingers went down; index out of range gives a default Touch.
  static Touch GetTouch(int index);
  // The first touch also drives mouse button 0 and the mouse position (as phones do). On by
  // default.
  static bool SimulateMouseWithTouches();
  static void SetSimulateMouseWithTouches(bool on);
  static bool AnyKey();

  // The UI registers how to find an element's screen centre; scripted taps use it.
  using UiPointResolver = std::function<std::optional<Vector2>(GameObject&)>;
  static void SetUiPointResolver(UiPointResolver resolver);
  static std::optional<Vector2> ResolveUiPoint(GameObject& element);
  // Scripted taps on UI elements: with a touch (mobile play, the default) or a left click (pc).
  static void SetTapsUseMouse(bool useMouse);
  static bool TapsUseMouse();
};

enum class CursorLockMode { None, Locked, Confined };

class Cursor {
 public:
  static CursorLockMode LockState();
  static void SetLockState(CursorLockMode mode);
  static bool Visible();
  static void SetVisible(bool visible);
};

// What a back end reports. Each call is applied at the start of the next frame.
class InputFeed {
 public:
  static void KeyDown(KeyCode key);
  static void KeyUp(KeyCode key);
  static void MouseButtonDown(int button);
  static void MouseButtonUp(int button);
  // Absolute position (screen pixels, y up); the difference from the last position counts as
  // movement unless `countAsMovement` is false.
  static void MouseMove(Vector2 position, bool countAsMovement = true);
  // Relative movement only (pointer locked): the position stays.
  static void MouseDelta(Vector2 delta);
  // Phase Began, Moved, Ended or Canceled (Stationary is worked out per frame).
  static void TouchEvent(int fingerId, TouchPhase phase, Vector2 position);
  // Releases everything held (focus lost: keys released elsewhere are never reported).
  static void ReleaseAll();
};

// The per-frame bookkeeping: applies what was fed, works out edges, axes and touch phases.
class InputSystem final : public System {
 public:
  InputSystem();
  ~InputSystem() override;
  void OnInput() override;
  // A back end polled at the start of each frame, before what was fed is applied (the SDL event
  // pump, the scripted timeline).
  void AddSource(std::function<void()> poll);

 private:
  std::vector<std::function<void()>> sources_;
};

// Adds the input system (and the scripted timeline of --input when given; a malformed timeline
// throws InputScriptError, so the program refuses to start).
void InstallInput(Runtime& runtime);

}  // namespace engine
